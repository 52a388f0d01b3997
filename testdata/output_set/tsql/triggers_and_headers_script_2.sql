create proc dbo.p1 as
insert into dbo.t1 (id) select id from dbo.s1;
GO
CREATE OR ALTER PROC dbo.p2 AS
BEGIN
  INSERT INTO dbo.t2 (id) SELECT id FROM dbo.s2;
END
GO
Create Or Alter Procedure dbo.p3 As
  Insert Into dbo.t3 (id) Select id From dbo.s3;
