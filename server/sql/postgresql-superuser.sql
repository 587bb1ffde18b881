-- PostgreSQL, run by a superuser in the database (the owner may not change
-- the server's own objects): what the server lets every account see or do
-- in a database beyond its rights, taken from all but the database's owner.
-- A database copied from this one as a template keeps it.
DO $$
DECLARE
    owner REGROLE := (SELECT datdba FROM pg_database WHERE datname = current_database());
    server_function REGPROCEDURE;
    columns TEXT;
BEGIN
    FOR server_function IN
        SELECT oid FROM pg_proc
        WHERE pronamespace = 'pg_catalog'::REGNAMESPACE AND (
            -- Any account may end or cancel the sessions of its own, and every
            -- installation of the assistant shares one account.
            proname IN ('pg_terminate_backend', 'pg_cancel_backend')
            -- The lock table is the whole server's: advisory locks that one
            -- session takes by the million stop every new connection.
            OR proname LIKE 'pg\_advisory\_%' OR proname LIKE 'pg\_try\_advisory\_%'
            -- Large objects stay on the server's disk after their session.
            OR proname LIKE 'lo\_%' OR proname IN ('loread', 'lowrite')
            -- So does what goes into the write-ahead log.
            OR proname = 'pg_logical_emit_message'
            -- The other sessions: what they do, wait for and lock.
            OR proname IN ('pg_lock_status', 'pg_blocking_pids', 'pg_safe_snapshot_blocking_pids')
            -- The statistics of the server, its sessions, tables, functions
            -- and databases, and their sizes, count the users, projects and
            -- colours and tell when they change; so do the positions of the
            -- write-ahead log and the transaction numbers, which every save
            -- moves on.
            OR proname LIKE 'pg\_stat\_get\_%'
            OR proname IN ('pg_relation_size', 'pg_table_size', 'pg_indexes_size', 'pg_total_relation_size',
                           'pg_database_size', 'pg_tablespace_size')
            OR proname LIKE 'pg\_current\_wal\_%' OR proname LIKE 'pg\_control\_%'
            OR proname IN ('txid_current', 'txid_current_if_assigned', 'txid_current_snapshot',
                           'pg_current_xact_id', 'pg_current_xact_id_if_assigned', 'pg_current_snapshot'))
    LOOP
        EXECUTE format('REVOKE EXECUTE ON FUNCTION %s FROM PUBLIC', server_function);
        EXECUTE format('GRANT EXECUTE ON FUNCTION %s TO %s', server_function, owner);
    END LOOP;
    -- So do the planner's counts of each table's rows and pages.
    SELECT string_agg(quote_ident(attname), ', ' ORDER BY attnum) INTO columns FROM pg_attribute
    WHERE attrelid = 'pg_catalog.pg_class'::REGCLASS AND attnum > 0
      AND attname NOT IN ('relpages', 'reltuples', 'relallvisible');
    REVOKE SELECT ON pg_catalog.pg_class FROM PUBLIC;
    EXECUTE format('GRANT SELECT (%s) ON pg_catalog.pg_class TO PUBLIC', columns);
    EXECUTE format('GRANT SELECT ON pg_catalog.pg_class TO %s', owner);
END
$$;
