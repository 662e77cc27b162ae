-- The client administration keeps the clients, their accounts and their commissions; deleting a
-- client takes its accounts and commissions with it.
GRANT INSERT, UPDATE, DELETE ON tqx_inform_cli, tqx_cuenta_cli, tqx_comisi_cli TO {account};
