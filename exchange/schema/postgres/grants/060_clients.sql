-- The client administration keeps the clients, their accounts and their commissions.
GRANT INSERT, UPDATE, DELETE ON tqx_inform_cli, tqx_cuenta_cli TO {account};
GRANT INSERT, UPDATE ON tqx_comisi_cli TO {account};
