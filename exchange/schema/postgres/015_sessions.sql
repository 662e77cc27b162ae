-- The sessions of signed-on users (common/015_sessions.sql). Every function here runs with the
-- rights of the installation's owner (SECURITY DEFINER) on a fixed search path; the terminal's
-- account may call only those that join, leave and end a session by its secret, and those that
-- tell the current connection's user and house.

-- A connection in a session holds a random mark of its own in the setting dud2.conexion, set by
-- the joining function; its row is found by the process number and that mark together, so a
-- later connection that the server gives the same process number finds none. A forged mark
-- finds none either: no account reads the marks.
CREATE OR REPLACE FUNCTION fqx_marcar_conexion(sesion varchar) RETURNS void AS $$
DECLARE
    marca text := replace(CAST(gen_random_uuid() AS text), '-', '');
BEGIN
    DELETE FROM seg_sesion_conexion WHERE seg_pid = pg_backend_pid();
    INSERT INTO seg_sesion_conexion (seg_pid, seg_marca, seg_idses, seg_union)
        VALUES (pg_backend_pid(), marca, sesion, CAST(LOCALTIMESTAMP AS timestamp));
    PERFORM set_config('dud2.conexion', marca, false);
END;
$$ LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = public, pg_temp;
REVOKE ALL ON FUNCTION fqx_marcar_conexion(varchar) FROM PUBLIC;

CREATE OR REPLACE FUNCTION fqx_hash_secreto(secreto text) RETURNS varchar AS $$
    SELECT CAST(encode(sha256(convert_to(secreto, 'UTF8')), 'hex') AS varchar);
$$ LANGUAGE sql IMMUTABLE SET search_path = public, pg_temp;

-- Opens a session for the user, joins the current connection to it and answers its secret.
-- Only the password check calls it: the terminal's account may not.
CREATE OR REPLACE FUNCTION fqx_abrir_sesion(usuario varchar) RETURNS text AS $$
DECLARE
    secreto text := replace(CAST(gen_random_uuid() AS text) || CAST(gen_random_uuid() AS text), '-', '');
    casa varchar;
BEGIN
    SELECT seg_codcas INTO casa FROM seg_usuario WHERE seg_codusu = usuario;
    IF casa IS NULL THEN
        RETURN NULL;
    END IF;
    INSERT INTO seg_sesion (seg_idses, seg_codusu, seg_codcas, seg_inicio)
        VALUES (fqx_hash_secreto(secreto), usuario, casa, CAST(LOCALTIMESTAMP AS timestamp));
    PERFORM fqx_marcar_conexion(fqx_hash_secreto(secreto));
    RETURN secreto;
END;
$$ LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = public, pg_temp;
REVOKE ALL ON FUNCTION fqx_abrir_sesion(varchar) FROM PUBLIC;

-- Joins the current connection to the session of that secret; false when there is none.
CREATE OR REPLACE FUNCTION fqx_unir_sesion(secreto text) RETURNS boolean AS $$
DECLARE
    sesion varchar;
BEGIN
    SELECT seg_idses INTO sesion FROM seg_sesion WHERE seg_idses = fqx_hash_secreto(secreto);
    IF sesion IS NULL THEN
        DELETE FROM seg_sesion_conexion WHERE seg_pid = pg_backend_pid();
        PERFORM set_config('dud2.conexion', '', false);
        RETURN false;
    END IF;
    PERFORM fqx_marcar_conexion(sesion);
    RETURN true;
END;
$$ LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = public, pg_temp;

-- The current connection leaves its session.
CREATE OR REPLACE FUNCTION fqx_dejar_sesion() RETURNS void AS $$
    DELETE FROM seg_sesion_conexion WHERE seg_pid = pg_backend_pid();
    SELECT set_config('dud2.conexion', '', false);
$$ LANGUAGE sql VOLATILE SECURITY DEFINER SET search_path = public, pg_temp;

-- Ends the session of that secret: every connection that joined it is left without a user.
CREATE OR REPLACE FUNCTION fqx_cerrar_sesion(secreto text) RETURNS void AS $$
    DELETE FROM seg_sesion WHERE seg_idses = fqx_hash_secreto(secreto);
$$ LANGUAGE sql VOLATILE SECURITY DEFINER SET search_path = public, pg_temp;

-- The user and the house of the session the current connection joined (Null: none).
CREATE OR REPLACE FUNCTION fqx_usuario_sesion() RETURNS varchar AS $$
    SELECT s.seg_codusu FROM seg_sesion_conexion c JOIN seg_sesion s ON s.seg_idses = c.seg_idses
     WHERE c.seg_pid = pg_backend_pid() AND c.seg_marca = current_setting('dud2.conexion', true);
$$ LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp;

CREATE OR REPLACE FUNCTION fqx_casa_sesion() RETURNS varchar AS $$
    SELECT s.seg_codcas FROM seg_sesion_conexion c JOIN seg_sesion s ON s.seg_idses = c.seg_idses
     WHERE c.seg_pid = pg_backend_pid() AND c.seg_marca = current_setting('dud2.conexion', true);
$$ LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp;
