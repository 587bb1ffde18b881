-- What a client of the users' library reads, on either database: the
-- projects and colours of the user its session logged on as, each with that
-- user's e-mail address. Each view reads a function of the server
-- (postgresql-online.sql, or the embedded database's own code) that gives
-- that user's rows and nothing else; no other row of "USERPROJECTS" or
-- "UserColors", and no password, is to be read through them, and a caller's
-- conditions only ever see the rows the function gave.
CREATE VIEW "MyProjects" AS
SELECT "ProjectName", "Description", "Date", "Guest", "ProjectID", "EMail" FROM "OnlineProjects"();

CREATE VIEW "MyColors" AS
SELECT "ColorID", "ProjectID", "HexValue", "KRV", "ColorName", "Date", "LineID", "EMail" FROM "OnlineColors"();
