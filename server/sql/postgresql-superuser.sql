-- PostgreSQL, run by a superuser in the database (the owner may not change
-- the server's own objects): what the server lets every account see or do
-- in a database beyond its rights, taken from all but the database's owner.
-- A database copied from this one as a template keeps it.
DO $$
DECLARE
    owner REGROLE := (SELECT datdba FROM pg_database WHERE datname = current_database());
    statistics REGPROCEDURE;
    columns TEXT;
BEGIN
    -- Any account may end or cancel the sessions of its own, and every
    -- installation of the assistant shares one account.
    REVOKE EXECUTE ON FUNCTION pg_terminate_backend(INTEGER, BIGINT), pg_cancel_backend(INTEGER) FROM PUBLIC;
    -- The statistics of tables, functions and the database, and their sizes,
    -- count the users, projects and colours and tell when they change.
    FOR statistics IN
        SELECT oid FROM pg_proc
        WHERE pronamespace = 'pg_catalog'::REGNAMESPACE
          AND ((proname LIKE 'pg\_stat\_get\_%' AND pronargs = 1 AND proargtypes[0] = 'oid'::REGTYPE)
               OR proname IN ('pg_relation_size', 'pg_table_size', 'pg_indexes_size', 'pg_total_relation_size',
                              'pg_database_size'))
    LOOP
        EXECUTE format('REVOKE EXECUTE ON FUNCTION %s FROM PUBLIC', statistics);
        EXECUTE format('GRANT EXECUTE ON FUNCTION %s TO %s', statistics, owner);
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
