-- The demo branch's content servers and programs, added to the local database after localbase-1.0.sql.
-- Every address is on this machine; @HOME@ is replaced by the program folder when the demo
-- program folder is made (demo/make-program-folder.sh). A NetBIOS share keeps only its
-- name and path; its other fields are single blanks, as the local-database window stores them.

INSERT INTO Servers (NameServer, Server, LoginServer, PasswordServer, Port, Folder, FilialID, Protocol)
VALUES ('Демо FTP-сервер филиала', '127.0.0.1', 'demo', 'demo', '2121', '/internal/', 305, 'FTP');

INSERT INTO Servers (NameServer, Server, LoginServer, PasswordServer, Port, Folder, FilialID, Protocol)
VALUES ('Демо HTTP-сервер сети', 'http://127.0.0.1:8080', 'demo', 'demo', '8080', '/content/internal/', 0, 'HTTP');

INSERT INTO Servers (NameServer, Server, LoginServer, PasswordServer, Port, Folder, FilialID, Protocol)
VALUES ('Общая папка учебного класса', ' ', ' ', ' ', ' ', '@HOME@/Share/internal/', 305, 'NetBIOS');

-- Where the demo's programs live (demo/programs, copied to Programs/ of the folder), for
-- "Проверка версии программного обеспечения". The table AppVersion belongs to schema 3.0,
-- so the demo's base is first brought from 1.0 to 3.0 with the statements the program's
-- own upgrade sends (LocalBaseSchema: steps to 2.0, 2.1 and 3.0).
CREATE TABLE Variable
	(
	RequestID int NULL
	);
INSERT INTO Variable (RequestID) VALUES (0);
ALTER TABLE Info ADD Build int NULL;
CREATE TABLE BaseProgress
	(
	BaseName char(20) NULL
	);
CREATE TABLE AppVersion
	(
	App varchar(50) NULL,
	Path varchar(150) NULL
	);
UPDATE Info SET Ver = '3.0', Build = 6;

INSERT INTO AppVersion (App, Path) VALUES ('Zarvel-Reader', '@HOME@/Programs/ZarvelReader.exe');
INSERT INTO AppVersion (App, Path) VALUES ('Zarvel-Student', '@HOME@/Programs/ZarvelStudent.exe');
INSERT INTO AppVersion (App, Path) VALUES ('Zarvel-Test', '@HOME@/Programs/ZarvelTest.exe');

-- The demo server's record for "Установка баз" (the table BaseServers belongs to schema 4.0):
-- the base is brought on from 3.0 to 4.0 with the statements of the program's own upgrade
-- (steps to 3.1 and 4.0); the program upgrades it on to 5.0 at its first start. The backups
-- are the archives in Restore; the demo server runs "elsewhere": the copies go to
-- SQLServer/Backup, which the server calls C:\SQLBackup.
CREATE TABLE LocalLog
	(
	ID INTEGER PRIMARY KEY AUTOINCREMENT,
	FilialID int NULL,
	LogDate datetime NULL,
	LogText text NULL,
	Program text NULL,
	IP text NULL
	);
CREATE TABLE BaseServers
	(
	ID INTEGER PRIMARY KEY AUTOINCREMENT,
	NameServer text NULL,
	PathBackup text NULL,
	LocalPathForCopyBakup text NULL,
	NetWorkPathForCopyBakup text NULL,
	LocalPathForInstallBase text NULL,
ContingentF bit NULL,
dbContingentDictionary bit NULL,
dbStudentCase bit NULL,
dbIplanningF bit NULL,
dbAnketaResult bit NULL,
dbAnketaStorage bit NULL,
dbProgress bit NULL,
dbProgressRegister bit NULL,
dbRORUDResult bit NULL,
dbArenda bit NULL,
dbProgressDoc bit NULL,
dbTPDistributionF bit NULL,
dbTrasnsport bit NULL,
LocalPathSQL text NULL,
NetPathSQL text NULL,
BackupPathSQL text NULL,
CopyBase bit NULL,
DeleteBase bit NULL,
WhereSQL bit NULL
	);
UPDATE Info SET Ver = '4.0', Build = 8;

INSERT INTO BaseServers (NameServer, PathBackup, LocalPathForCopyBakup, NetWorkPathForCopyBakup,
                         LocalPathForInstallBase, WhereSQL)
VALUES ('127.0.0.1,@PORT@', '@HOME@/Restore/', 'C:\SQLBackup\', '@HOME@/SQLServer/Backup/', 'D:\SQLData\', 1);

-- A payment code kept for the first contract of Андреева, so that the payment order print
-- offers "Удалить код из базы" for it and "Добавить код в базу" for everyone else.
INSERT INTO PayCodes (PayCode, Student, Contract) VALUES ('305-0101', 'Андреева Анна Павловна', '305-14-0101');
