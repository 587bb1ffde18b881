-- PostgreSQL, last, on the database itself (a copy made from it as a
-- template starts with the default rights again and needs it anew): only the
-- assistant's groups may connect, and no session but the owner's may make
-- temporary tables or functions, where a function of the caller's own could
-- be brought to see rows it is not meant to.
DO $$
BEGIN
    EXECUTE format('REVOKE ALL ON DATABASE %I FROM PUBLIC', current_database());
    EXECUTE format('GRANT CONNECT ON DATABASE %I TO tavrin_reader, tavrin_online', current_database());
END
$$;
