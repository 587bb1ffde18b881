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
REVOKE ALL ON SCHEMA public FROM PUBLIC;
GRANT USAGE ON SCHEMA public TO tavrin_reader;
GRANT SELECT ON "corecats", "ResCompanies", "CoreLink", "Products", "Colors", "MaterialData" TO tavrin_reader;

-- The group tavrin_online may log on to the users' library and save colours
-- through its functions, and read its own projects and colours through the
-- views; the users' tables themselves stay closed to it.
DO $$
BEGIN
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'tavrin_online') THEN
        CREATE ROLE tavrin_online NOLOGIN;
    END IF;
END
$$;

REVOKE ALL ON FUNCTION "OnlineUser"(), "OnlineProjects"(), "OnlineColors"(), "LogOn"(TEXT, TEXT),
    "SaveUserColor"(INTEGER, INTEGER, INTEGER, VARCHAR, VARCHAR, VARCHAR, TIMESTAMP, INTEGER),
    "AddOnlineUser"(TEXT, TEXT), "NewColorID"() FROM PUBLIC;
REVOKE ALL ON ALL FUNCTIONS IN SCHEMA "LogOnLimits" FROM PUBLIC;
GRANT USAGE ON SCHEMA public TO tavrin_online;
GRANT EXECUTE ON FUNCTION "OnlineUser"(), "OnlineProjects"(), "OnlineColors"(), "LogOn"(TEXT, TEXT),
    "SaveUserColor"(INTEGER, INTEGER, INTEGER, VARCHAR, VARCHAR, VARCHAR, TIMESTAMP, INTEGER) TO tavrin_online;
GRANT SELECT ON "MyProjects", "MyColors" TO tavrin_online;
