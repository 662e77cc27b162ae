-- The auction window counts a house's partitions.
GRANT EXECUTE ON FUNCTION fqx_cuenta_particion(integer, varchar, varchar) TO {account};
GRANT EXECUTE ON FUNCTION fqx_cuenta_particion2(integer, varchar, varchar) TO {account};
