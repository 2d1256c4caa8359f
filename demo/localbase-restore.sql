-- The demo server's record for "Установка баз" (the local table BaseServers). The table
-- appears only when the program upgrades LocalBase.mdb at its first start, so scripts/run.sh
-- applies this file once the upgrade has made it; @HOME@ and @PORT@ are put in by
-- demo/make-program-folder.sh. The backups are the archives in Restore; the demo server
-- runs "elsewhere": the copies go to SQLServer/Backup, which the server calls C:\SQLBackup.
INSERT INTO BaseServers (NameServer, PathBackup, LocalPathForCopyBakup, NetWorkPathForCopyBakup,
                         LocalPathForInstallBase, WhereSQL)
SELECT '127.0.0.1,@PORT@', '@HOME@/Restore/', 'C:\SQLBackup\', '@HOME@/SQLServer/Backup/', 'D:\SQLData\', 1
WHERE NOT EXISTS (SELECT 1 FROM BaseServers WHERE NameServer = '127.0.0.1,@PORT@');
