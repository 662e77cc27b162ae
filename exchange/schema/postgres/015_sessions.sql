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
    INSERT INTO seg_sesion_conexion (seg_pid, seg_marca, seg_idses, seg_union, seg_arranque)
        VALUES (pg_backend_pid(), marca, sesion, CAST(LOCALTIMESTAMP AS timestamp),
                (SELECT backend_start FROM pg_stat_activity WHERE pid = pg_backend_pid()));
    PERFORM set_config('dud2.conexion', marca, false);
END;
$$ LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = public, pg_temp;
REVOKE ALL ON FUNCTION fqx_marcar_conexion(varchar) FROM PUBLIC;

CREATE OR REPLACE FUNCTION fqx_hash_secreto(secreto text) RETURNS varchar AS $$
    SELECT CAST(encode(sha256(convert_to(secreto, 'UTF8')), 'hex') AS varchar);
$$ LANGUAGE sql IMMUTABLE SET search_path = public, pg_temp;

-- Whether a connection that joined a session is still there. A later process of the same number
-- started after it; where the server hides other processes' start from the owner, the number
-- alone answers (a process of that number joining a session takes its row over).
CREATE OR REPLACE FUNCTION fqx_conexion_viva(pid integer, arranque timestamptz) RETURNS boolean AS $$
    SELECT EXISTS (SELECT 1 FROM pg_stat_activity a
                    WHERE a.pid = fqx_conexion_viva.pid
                      AND (a.backend_start IS NULL OR arranque IS NULL
                           OR a.backend_start = arranque));
$$ LANGUAGE sql STABLE SET search_path = public, pg_temp;
REVOKE ALL ON FUNCTION fqx_conexion_viva(integer, timestamptz) FROM PUBLIC;

-- Ends what no one can use any more: every session of an earlier server day, the rows of
-- connections that are gone, and the user's sessions none of whose connections is left (a
-- terminal that was killed or lost its network never signed off).
CREATE OR REPLACE FUNCTION fqx_terminar_sesiones_viejas(usuario varchar) RETURNS void AS $$
BEGIN
    DELETE FROM seg_sesion WHERE seg_dia IS NULL OR seg_dia < CURRENT_DATE;
    DELETE FROM seg_sesion_conexion c WHERE NOT fqx_conexion_viva(c.seg_pid, c.seg_arranque);
    DELETE FROM seg_sesion s
     WHERE s.seg_codusu = usuario
       AND NOT EXISTS (SELECT 1 FROM seg_sesion_conexion c WHERE c.seg_idses = s.seg_idses);
END;
$$ LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = public, pg_temp;
REVOKE ALL ON FUNCTION fqx_terminar_sesiones_viejas(varchar) FROM PUBLIC;

-- Opens a session for the user, joins the current connection to it and answers its secret. The
-- session carries the user's module and access as his group gives them now, and lasts the
-- server's calendar day (its own date, not the business clock fqx_ahora, which an exchange's day
-- may hold on one instant). Only the password check calls it: the terminal's account may not.
CREATE OR REPLACE FUNCTION fqx_abrir_sesion(usuario varchar) RETURNS text AS $$
DECLARE
    secreto text := replace(CAST(gen_random_uuid() AS text) || CAST(gen_random_uuid() AS text), '-', '');
    casa varchar;
    modulo varchar;
    acceso varchar;
BEGIN
    SELECT u.seg_codcas, g.tqx_modulo, g.tqx_acceso INTO casa, modulo, acceso
      FROM seg_usuario u LEFT JOIN tqx_grupo_rol g ON g.tqx_codgrp = u.seg_codgrp
     WHERE u.seg_codusu = usuario;
    IF casa IS NULL THEN
        RETURN NULL;
    END IF;
    PERFORM fqx_terminar_sesiones_viejas(usuario);
    INSERT INTO seg_sesion (seg_idses, seg_codusu, seg_codcas, seg_inicio, seg_modulo, seg_acceso, seg_dia)
        VALUES (fqx_hash_secreto(secreto), usuario, casa, CAST(LOCALTIMESTAMP AS timestamp), modulo, acceso,
                CURRENT_DATE);
    PERFORM fqx_marcar_conexion(fqx_hash_secreto(secreto));
    RETURN secreto;
END;
$$ LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = public, pg_temp;
REVOKE ALL ON FUNCTION fqx_abrir_sesion(varchar) FROM PUBLIC;

-- Joins the current connection to the session of that secret; false when there is none (or it
-- was opened on an earlier server day).
CREATE OR REPLACE FUNCTION fqx_unir_sesion(secreto text) RETURNS boolean AS $$
DECLARE
    sesion varchar;
BEGIN
    SELECT seg_idses INTO sesion FROM seg_sesion
     WHERE seg_idses = fqx_hash_secreto(secreto) AND seg_dia = CURRENT_DATE;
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

-- The session the current connection joined, while it lasts (its server day), with whether its
-- user must still change his password: the sign-on's rule (asked to change it, or its day of
-- falling due reached; no such day, no due), asked of his row at each statement, so that the
-- session comes into its rights by itself once the change is stored.
CREATE OR REPLACE FUNCTION fqx_sesion_actual(OUT usuario varchar, OUT casa varchar, OUT modulo varchar,
                                             OUT acceso varchar, OUT clave_pendiente boolean) AS $$
    SELECT s.seg_codusu, s.seg_codcas, s.seg_modulo, s.seg_acceso,
           CASE WHEN u.seg_codusu IS NULL THEN true
                ELSE COALESCE(u.seg_camclv = 'S', false) OR COALESCE(u.seg_feccam <= CAST(fqx_ahora() AS date), false)
           END
      FROM seg_sesion_conexion c
      JOIN seg_sesion s ON s.seg_idses = c.seg_idses
      LEFT JOIN seg_usuario u ON u.seg_codusu = s.seg_codusu
     WHERE c.seg_pid = pg_backend_pid() AND c.seg_marca = current_setting('dud2.conexion', true)
       AND s.seg_dia = CURRENT_DATE;
$$ LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp;
REVOKE ALL ON FUNCTION fqx_sesion_actual() FROM PUBLIC;

-- The user of the session the current connection joined (Null: none), also while his password
-- must still be changed: the change itself is made in that session.
CREATE OR REPLACE FUNCTION fqx_usuario_sesion() RETURNS varchar AS $$
    SELECT usuario FROM fqx_sesion_actual();
$$ LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp;

-- The house whose rows the session reads (Null: none): none while the user must change his
-- password, for then the terminal needs nothing of his house.
CREATE OR REPLACE FUNCTION fqx_casa_sesion() RETURNS varchar AS $$
    SELECT casa FROM fqx_sesion_actual() WHERE NOT clave_pendiente;
$$ LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp;

-- The house whose rows the session may write (Null: none): only a house operator (module "O")
-- who may deal (access "C") writes; consultation ("R") and observation ("O") read.
CREATE OR REPLACE FUNCTION fqx_casa_escritura() RETURNS varchar AS $$
    SELECT casa FROM fqx_sesion_actual() WHERE NOT clave_pendiente AND modulo = 'O' AND acceso = 'C';
$$ LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp;
