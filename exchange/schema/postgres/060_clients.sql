-- The rows a house keeps to itself: its clients (with their accounts and commissions) here, the
-- previous offers it writes in 565_previous_offer_locks.sql. A connection reads and changes them only for the house of the
-- session it joined (015_sessions.sql); the exchange's staff, users of module "M" (or "A"),
-- read every house's, as the order windows of an administrator acting for a house and his list
-- of previous offers do, and change none. A connection in no session sees none of them.
-- The owner of the tables is not held to the rules: the installation and the demo's upkeep
-- write as the owner.

-- Whether the user of the current connection's session is of the exchange's staff.
CREATE OR REPLACE FUNCTION fqx_personal_sesion() RETURNS boolean AS $$
    SELECT EXISTS (
        SELECT 1 FROM seg_sesion_conexion c
          JOIN seg_sesion s ON s.seg_idses = c.seg_idses
          JOIN seg_usuario u ON u.seg_codusu = s.seg_codusu
          JOIN tqx_grupo_rol g ON g.tqx_codgrp = u.seg_codgrp
         WHERE c.seg_pid = pg_backend_pid() AND c.seg_marca = current_setting('dud2.conexion', true)
           AND g.tqx_modulo IN ('M', 'A'));
$$ LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp;

-- The policies ask the session once per statement: (SELECT f()) is evaluated once, f() per row.

-- A house's clients. A new client's code begins with the house's code, as the client window
-- requires: a house cannot take a code of another house's and with it, through the code, that
-- client's commissions.
ALTER TABLE tqx_inform_cli ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS casa ON tqx_inform_cli;
CREATE POLICY casa ON tqx_inform_cli
    USING (tqx_codcas = (SELECT fqx_casa_sesion()))
    WITH CHECK (tqx_codcas = (SELECT fqx_casa_sesion())
                AND substr(tqx_codcli, 1, char_length(tqx_codcas)) = tqx_codcas);
DROP POLICY IF EXISTS personal ON tqx_inform_cli;
CREATE POLICY personal ON tqx_inform_cli FOR SELECT USING ((SELECT fqx_personal_sesion()));

ALTER TABLE tqx_cuenta_cli ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS casa ON tqx_cuenta_cli;
CREATE POLICY casa ON tqx_cuenta_cli USING (tqx_codcas = (SELECT fqx_casa_sesion()));
DROP POLICY IF EXISTS personal ON tqx_cuenta_cli;
CREATE POLICY personal ON tqx_cuenta_cli FOR SELECT USING ((SELECT fqx_personal_sesion()));

-- A commission row names its client only: it is the house's when the client is (the client row
-- comes first when a client is saved, and goes last when it is deleted).
ALTER TABLE tqx_comisi_cli ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS casa ON tqx_comisi_cli;
CREATE POLICY casa ON tqx_comisi_cli
    USING (EXISTS (SELECT 1 FROM tqx_inform_cli i
                    WHERE i.tqx_codcli = tqx_comisi_cli.tqx_codcli AND i.tqx_codcas = (SELECT fqx_casa_sesion())));
DROP POLICY IF EXISTS personal ON tqx_comisi_cli;
CREATE POLICY personal ON tqx_comisi_cli FOR SELECT USING ((SELECT fqx_personal_sesion()));

-- The order windows and the client-account picker read the clients through this view: it reads
-- them with the reader's rights, so the rules above hold through it.
ALTER VIEW vqx_inform_cli SET (security_invoker = true);

-- Whether a house other than the given one holds a client of that code: the commissions, kept by
-- the code alone, stay while one does. It answers only that, of rows the caller may not read.
CREATE OR REPLACE FUNCTION fqx_cliente_otra_casa(codigo varchar, casa varchar) RETURNS boolean AS $$
    SELECT EXISTS (SELECT 1 FROM tqx_inform_cli WHERE tqx_codcli = codigo AND tqx_codcas <> casa);
$$ LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp;
