create procedure load_totals @day datetime
as
begin
  declare @n int
  select @n = count(*) from orders where created = @day
  insert into daily_totals (day, n) select @day, @n
  update t set t.amount = o.amount from totals t, orders o where t.id = o.id
  exec other_proc @day
end
go
select id, amount into #tmp from orders holdlock
insert into report select * from #tmp
go
