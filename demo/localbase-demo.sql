-- The demo branch's content servers, added to the local database after localbase-1.0.sql.
-- Every address is on this machine; @HOME@ is replaced by the program folder when the demo
-- program folder is made (demo/make-program-folder.sh). A NetBIOS share keeps only its
-- name and path; its other fields are single blanks, as the local-database window stores them.

INSERT INTO Servers (NameServer, Server, LoginServer, PasswordServer, Port, Folder, FilialID, Protocol)
VALUES ('Демо FTP-сервер филиала', '127.0.0.1', 'demo', 'demo', '2121', '/internal/', 305, 'FTP');

INSERT INTO Servers (NameServer, Server, LoginServer, PasswordServer, Port, Folder, FilialID, Protocol)
VALUES ('Демо HTTP-сервер сети', 'http://127.0.0.1:8080', 'demo', 'demo', '8080', '/content/internal/', 0, 'HTTP');

INSERT INTO Servers (NameServer, Server, LoginServer, PasswordServer, Port, Folder, FilialID, Protocol)
VALUES ('Общая папка учебного класса', ' ', ' ', ' ', ' ', '@HOME@/Share/internal/', 305, 'NetBIOS');
