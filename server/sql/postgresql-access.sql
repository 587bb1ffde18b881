-- PostgreSQL after the schema: what the assistant's accounts may do. They
-- are members of the group tavrin_reader, which reads the standard library
-- and the materials and nothing else; the users' tables stay closed to it.
DO $$
BEGIN
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'tavrin_reader') THEN
        CREATE ROLE tavrin_reader NOLOGIN;
    END IF;
END
$$;

REVOKE ALL ON ALL TABLES IN SCHEMA public FROM PUBLIC;
REVOKE CREATE ON SCHEMA public FROM PUBLIC;
GRANT USAGE ON SCHEMA public TO tavrin_reader;
GRANT SELECT ON "corecats", "ResCompanies", "CoreLink", "Products", "Colors", "MaterialData" TO tavrin_reader;
