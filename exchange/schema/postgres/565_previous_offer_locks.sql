-- A house's previous offers, under the rules of the house's clients (060_clients.sql): read and
-- changed by the session's house, read by the exchange's staff. The exchange simulator's book
-- takes them to the market under a policy of its own (grants/570_exchange_book.sql).
ALTER TABLE tqx_ordenes_p ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS casa ON tqx_ordenes_p;
CREATE POLICY casa ON tqx_ordenes_p USING (tqx_codcas = (SELECT fqx_casa_sesion()));
DROP POLICY IF EXISTS personal ON tqx_ordenes_p;
CREATE POLICY personal ON tqx_ordenes_p FOR SELECT USING ((SELECT fqx_personal_sesion()));
ALTER VIEW vqx_orden_p_ar SET (security_invoker = true);
