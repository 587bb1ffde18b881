-- What a client of the users' library reads, on either database: the
-- projects and colours of the user its session logged on as ("OnlineUser",
-- a function of the server: postgresql-online.sql, or of the embedded
-- database's own code), each with that user's e-mail address. No other row of
-- "USERPROJECTS" or "UserColors", and no password, is to be read through them.
-- The address is a subquery rather than a join, so that a query that does not
-- ask for it does not touch "USERS" at all (the embedded database's rights
-- could not tell such a touch from a read of the table itself).
CREATE VIEW "MyProjects" AS
SELECT p."ProjectName", p."Description", p."Date", p."Guest", p."ProjectID",
       (SELECT u."EMail" FROM "USERS" u WHERE u."UserID" = p."UserID") AS "EMail"
FROM "USERPROJECTS" p
WHERE p."UserID" = "OnlineUser"();

CREATE VIEW "MyColors" AS
SELECT c."ColorID", c."ProjectID", c."HexValue", c."KRV", c."ColorName", c."Date", c."LineID",
       (SELECT u."EMail" FROM "USERS" u WHERE u."UserID" = p."UserID") AS "EMail"
FROM "UserColors" c
JOIN "USERPROJECTS" p ON p."ProjectID" = c."ProjectID"
WHERE p."UserID" = "OnlineUser"();
