-- The rows a house keeps to itself: its clients (with their accounts and commissions) here, the
-- previous offers it writes in 565_previous_offer_locks.sql. A connection reads them only for the
-- house of the session it joined (015_sessions.sql), and writes them only when that session's
-- user is a house operator who may deal (fqx_casa_escritura): a consultation user reads his
-- house's rows and changes none. A session whose user must still change his password reaches
-- none. The exchange's staff, users of module "M" (or "A"), read every house's, as the order
-- windows of an administrator acting for a house and his list of previous offers do, and change
-- none. A connection in no session sees none of them. The owner of the tables is not held to
-- the rules: the installation and the demo's upkeep write as the owner.

-- Whether the user of the current connection's session is of the exchange's staff (module as
-- the session carries it), and may use his rights now.
CREATE OR REPLACE FUNCTION fqx_personal_sesion() RETURNS boolean AS $$
    SELECT EXISTS (SELECT 1 FROM fqx_sesion_actual() WHERE NOT clave_pendiente AND modulo IN ('M', 'A'));
$$ LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp;

-- The policies ask the session once per statement: (SELECT f()) is evaluated once, f() per row.
-- Each table has a policy "casa" for reading and "escritura" for every change; the permissive
-- policies add up, so a row a session may write it may also read.

-- A house's clients. A new client's code begins with the house's code, as the client window
-- requires: a house cannot take a code of another house's and with it, through the code, that
-- client's commissions.
ALTER TABLE tqx_inform_cli ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS casa ON tqx_inform_cli;
CREATE POLICY casa ON tqx_inform_cli FOR SELECT USING (tqx_codcas = (SELECT fqx_casa_sesion()));
DROP POLICY IF EXISTS escritura ON tqx_inform_cli;
CREATE POLICY escritura ON tqx_inform_cli
    USING (tqx_codcas = (SELECT fqx_casa_escritura()))
    WITH CHECK (tqx_codcas = (SELECT fqx_casa_escritura())
                AND substr(tqx_codcli, 1, char_length(tqx_codcas)) = tqx_codcas);
DROP POLICY IF EXISTS personal ON tqx_inform_cli;
CREATE POLICY personal ON tqx_inform_cli FOR SELECT USING ((SELECT fqx_personal_sesion()));

ALTER TABLE tqx_cuenta_cli ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS casa ON tqx_cuenta_cli;
CREATE POLICY casa ON tqx_cuenta_cli FOR SELECT USING (tqx_codcas = (SELECT fqx_casa_sesion()));
DROP POLICY IF EXISTS escritura ON tqx_cuenta_cli;
CREATE POLICY escritura ON tqx_cuenta_cli USING (tqx_codcas = (SELECT fqx_casa_escritura()));
DROP POLICY IF EXISTS personal ON tqx_cuenta_cli;
CREATE POLICY personal ON tqx_cuenta_cli FOR SELECT USING ((SELECT fqx_personal_sesion()));

-- A commission row names its client only: it is the house's when the client is (the client row
-- comes first when a client is saved, and goes last when it is deleted).
ALTER TABLE tqx_comisi_cli ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS casa ON tqx_comisi_cli;
CREATE POLICY casa ON tqx_comisi_cli FOR SELECT
    USING (EXISTS (SELECT 1 FROM tqx_inform_cli i
                    WHERE i.tqx_codcli = tqx_comisi_cli.tqx_codcli AND i.tqx_codcas = (SELECT fqx_casa_sesion())));
DROP POLICY IF EXISTS escritura ON tqx_comisi_cli;
CREATE POLICY escritura ON tqx_comisi_cli
    USING (EXISTS (SELECT 1 FROM tqx_inform_cli i
                    WHERE i.tqx_codcli = tqx_comisi_cli.tqx_codcli
                      AND i.tqx_codcas = (SELECT fqx_casa_escritura())));
DROP POLICY IF EXISTS personal ON tqx_comisi_cli;
CREATE POLICY personal ON tqx_comisi_cli FOR SELECT USING ((SELECT fqx_personal_sesion()));

-- The order windows and the client-account picker read the clients through this view: it reads
-- them with the reader's rights, so the rules above hold through it.
ALTER VIEW vqx_inform_cli SET (security_invoker = true);

-- Whether a house other than the given one holds a client of that code: the commissions, kept by
-- the code alone, stay while one does. A house asks it only while deleting a client of its own,
-- so it answers (Null otherwise) only in a session of that house that may write its clients, and
-- only of a code the house itself holds: it cannot be used to find out another house's codes.
CREATE OR REPLACE FUNCTION fqx_cliente_otra_casa(codigo varchar, casa varchar) RETURNS boolean AS $$
    SELECT CASE
        WHEN casa IS DISTINCT FROM (SELECT fqx_casa_escritura()) THEN NULL
        WHEN NOT EXISTS (SELECT 1 FROM tqx_inform_cli WHERE tqx_codcli = codigo AND tqx_codcas = casa) THEN NULL
        ELSE EXISTS (SELECT 1 FROM tqx_inform_cli WHERE tqx_codcli = codigo AND tqx_codcas <> casa)
    END;
$$ LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp;
