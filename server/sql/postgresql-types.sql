-- PostgreSQL before the schema: the name BLOB for binary data.
CREATE DOMAIN blob AS bytea;
