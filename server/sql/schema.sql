-- The online colour library's tables, in SQL that SQLite and PostgreSQL
-- both read. Names are quoted so that they keep their case on either.
-- Dates and times are TIMESTAMP, binary data BLOB (on PostgreSQL a domain
-- over bytea, made first by postgresql-types.sql).

-- The standard colour library: categories of manufacturers' colour charts.
CREATE TABLE "corecats" (
    "CategoryID" INTEGER NOT NULL PRIMARY KEY,
    "Category" VARCHAR(50) NOT NULL,
    "downloadable" INTEGER NOT NULL DEFAULT 1 CHECK ("downloadable" IN (0, 1))
);

-- Manufacturers; "ColorChart" is the kind of their chart: 1 is not
-- downloaded, 3 is shown by colour name, the others by KRV number.
CREATE TABLE "ResCompanies" (
    "CompanyID" INTEGER NOT NULL PRIMARY KEY,
    "CompanyName" VARCHAR(50) NOT NULL,
    "ColorChart" INTEGER NOT NULL
);

-- Which manufacturers each category holds.
CREATE TABLE "CoreLink" (
    "CategoryID" INTEGER NOT NULL REFERENCES "corecats" ("CategoryID"),
    "CompanyID" INTEGER NOT NULL REFERENCES "ResCompanies" ("CompanyID"),
    PRIMARY KEY ("CategoryID", "CompanyID")
);

-- A manufacturer's product lines.
CREATE TABLE "Products" (
    "LineID" INTEGER NOT NULL PRIMARY KEY,
    "CompanyID" INTEGER NOT NULL REFERENCES "ResCompanies" ("CompanyID"),
    "ProductName" VARCHAR(50) NOT NULL
);

-- The colours of each line, with their KRV numbers.
CREATE TABLE "Colors" (
    "ColorID" INTEGER NOT NULL PRIMARY KEY,
    "LineID" INTEGER NOT NULL REFERENCES "Products" ("LineID"),
    "KRV" VARCHAR(20) NOT NULL,
    "ColorName" VARCHAR(30) NOT NULL,
    "SortID" INTEGER NOT NULL
);
CREATE INDEX "ColorsByLine" ON "Colors" ("LineID");

-- The sphere's materials: one 256 x 256 bitmap (a BMP file) per material
-- 0..10, stamped with the time of its last change.
CREATE TABLE "MaterialData" (
    "MaterialDataID" INTEGER NOT NULL PRIMARY KEY,
    "MaterialID" INTEGER NOT NULL CHECK ("MaterialID" BETWEEN 0 AND 10),
    "LastUpdate" TIMESTAMP NOT NULL,
    "Bitmap" BLOB NOT NULL
);

-- The online library of the users: accounts, their projects and the colours
-- saved into each project. "Password" holds a salted bcrypt hash, never the
-- password itself.
CREATE TABLE "USERS" (
    "UserID" INTEGER NOT NULL PRIMARY KEY,
    "EMail" VARCHAR(255) NOT NULL UNIQUE,
    "Password" VARCHAR(60) NOT NULL
);

CREATE TABLE "USERPROJECTS" (
    "ProjectID" INTEGER NOT NULL PRIMARY KEY,
    "UserID" INTEGER NOT NULL REFERENCES "USERS" ("UserID"),
    "ProjectName" VARCHAR(50) NOT NULL,
    "Description" VARCHAR(50),
    "Date" TIMESTAMP NOT NULL,
    "Guest" BOOLEAN NOT NULL DEFAULT FALSE
);

CREATE TABLE "UserColors" (
    "ColorID" INTEGER NOT NULL PRIMARY KEY,
    "ProjectID" INTEGER NOT NULL REFERENCES "USERPROJECTS" ("ProjectID"),
    "HexValue" VARCHAR(50),
    "KRV" VARCHAR(50),
    "ColorName" VARCHAR(50),
    "Date" TIMESTAMP,
    "LineID" INTEGER
);

-- A user's projects and colours are found without reading anybody else's.
CREATE INDEX "ProjectsByUser" ON "USERPROJECTS" ("UserID");
CREATE INDEX "ColorsByProject" ON "UserColors" ("ProjectID");
