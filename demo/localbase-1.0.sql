-- The local database LocalBase.mdb as it is distributed: schema version "1.0".
-- SQLite. The program upgrades it at start-up to version "5.0", build 9.
-- Create the file with: zt-make-localbase demo/localbase-1.0.sql <program folder>/LocalBase.mdb

CREATE TABLE Info
(
    Ver text
);
INSERT INTO Info (Ver) VALUES ('1.0');

-- Content servers; Protocol is 'FTP', 'HTTP' or 'NetBIOS'. Logins and passwords are kept
-- as plain text.
CREATE TABLE Servers
(
    NameServer text,
    Server text,
    LoginServer text,
    PasswordServer text,
    Port text,
    Folder text,
    FilialID integer,
    Protocol text,
    ServerID INTEGER PRIMARY KEY AUTOINCREMENT
);

-- Payment codes of the payments print.
CREATE TABLE PayCodes
(
    PayCode text,
    Student text,
    Contract text
);
