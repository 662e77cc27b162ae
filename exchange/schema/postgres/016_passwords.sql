-- The users' passwords (common/010_users.sql) are checked and changed only here. The terminal's
-- account reads no stored hash and writes neither seg_usuario's password nor seg_histoclave: it
-- asks for the salt and the work factor of a user's hashes (they are not secret), derives the
-- typed password with them on the workstation, and hands over only the derived record. The
-- terminal's twins of these functions on SQLite are platform/db/passwordfunctions.cpp; both
-- answer alike.
--
-- The derived record the terminal sends is "pbkdf2-sha256$<iterations>$<salt>$<key>"; what is
-- stored is "pbkdf2-sha256-digest$<iterations>$<salt>$<SHA-256 of the key>" (core/passwordhash.h),
-- so a stored value, read from a backup or by a superuser, is no derived record: sent as one, it
-- is digested again and matches nothing.
--
-- A check takes two statements, each its own transaction: fqx_pedir_clave counts the check as
-- wrong at once and leaves a ticket with the guess for this connection; once that transaction
-- has committed, fqx_verificar_clave, fqx_comprobar_clave or fqx_cambiar_clave compares the
-- ticket's guess, clears the count when it is right, and answers. A caller that rolls the first
-- statement back has undone its guess with the count, and was told nothing; the second refuses a
-- ticket whose transaction has not committed (the caller's own, open transaction). A rollback of
-- the second only lets the caller ask again about the same, already counted guess.
--
-- Wrong checks count per user and connecting address in seg_intentos: from the fifth in a row
-- on, a check of that user from that address that comes sooner than 1 s, 2 s, 4 s, ... (at most
-- 60 s) after the last wrong one is refused without being compared. A right check clears the
-- count of its address. Checks from other addresses are not slowed, and no check ever locks a
-- user for good.

-- Each connection's one ticket: the server process, a random mark that only that connection
-- holds in the setting dud2.boleto (a later process of the same number holds none), the user,
-- the digest of the guess, and the transaction that wrote it.
CREATE TABLE IF NOT EXISTS seg_boleto_clave (
    seg_pid INTEGER NOT NULL PRIMARY KEY,
    seg_marca VARCHAR(64) NOT NULL,
    seg_codusu VARCHAR(20) NOT NULL,
    seg_resumen VARCHAR(200),
    seg_transaccion BIGINT NOT NULL
);

-- The salt and the work factor of a stored hash or a derived record, "<iterations>$<salt>" (Null:
-- neither). The form is read as platform/db/passwordrecord.h reads it: a known scheme, 1 to
-- 999999999 iterations without a leading zero, a salt and a key in padded base64, nothing more.
CREATE OR REPLACE FUNCTION fqx_parametros_hash(hash varchar) RETURNS text AS $$
    SELECT CASE WHEN hash ~ '^pbkdf2-sha256(-digest)?[$][1-9][0-9]{0,8}[$][A-Za-z0-9+/]+={0,2}[$][A-Za-z0-9+/]+={0,2}$'
                     AND length(split_part(hash, '$', 3)) % 4 = 0 AND length(split_part(hash, '$', 4)) % 4 = 0
                THEN split_part(hash, '$', 2) || '$' || split_part(hash, '$', 3) END;
$$ LANGUAGE sql IMMUTABLE SET search_path = public, pg_temp;

-- The stored form of a derived record: its key replaced by the key's SHA-256 (Null: not a derived
-- record). Also the conversion of a hash stored in the derived form, as hashes once were.
CREATE OR REPLACE FUNCTION fqx_resumen_derivado(derivado text) RETURNS text AS $$
    SELECT CASE WHEN split_part(derivado, '$', 1) = 'pbkdf2-sha256' AND fqx_parametros_hash(derivado) IS NOT NULL
                THEN 'pbkdf2-sha256-digest$' || fqx_parametros_hash(derivado) || '$'
                     || encode(sha256(decode(split_part(derivado, '$', 4), 'base64')), 'base64') END;
$$ LANGUAGE sql IMMUTABLE SET search_path = public, pg_temp;

-- Whether a stored hash is the one that digest (fqx_resumen_derivado) stands for.
CREATE OR REPLACE FUNCTION fqx_mismo_hash(guardado text, resumen text) RETURNS boolean AS $$
    SELECT guardado IS NOT NULL AND resumen IS NOT NULL AND guardado = resumen;
$$ LANGUAGE sql IMMUTABLE SET search_path = public, pg_temp;

-- The installation's work factor (seg_politica_clave).
CREATE OR REPLACE FUNCTION fqx_rondas_clave() RETURNS integer AS $$
    SELECT COALESCE(MAX(seg_rondas), 60000) FROM seg_politica_clave;
$$ LANGUAGE sql STABLE SET search_path = public, pg_temp;

-- The parameters a new password of the user must be derived with: the user's own salt, kept
-- across changes, and the installation's work factor or the current hash's, the greater.
CREATE OR REPLACE FUNCTION fqx_parametros_nueva(usuario varchar) RETURNS text AS $$
    SELECT CAST(GREATEST(CAST(split_part(fqx_parametros_hash(seg_clvhash), '$', 1) AS integer), fqx_rondas_clave())
                AS text) || '$' || split_part(fqx_parametros_hash(seg_clvhash), '$', 2)
      FROM seg_usuario WHERE seg_codusu = usuario;
$$ LANGUAGE sql STABLE SET search_path = public, pg_temp;

-- What the workstation derives with: the parameters of the user's current hash (the check), then
-- those of a new password (the change), then those of each kept history row that differ from
-- the new password's, newest first, joined by commas; Null when the user does not exist or has
-- no password.
CREATE OR REPLACE FUNCTION fqx_sal_clave(usuario varchar) RETURNS text AS $$
    SELECT (SELECT fqx_parametros_hash(seg_clvhash) FROM seg_usuario WHERE seg_codusu = usuario)
           || ',' || fqx_parametros_nueva(usuario)
           || COALESCE((SELECT string_agg(',' || fqx_parametros_hash(seg_clvhash), ''
                                          ORDER BY seg_feccam DESC, seg_idhist DESC)
                          FROM seg_histoclave
                         WHERE seg_codusu = usuario
                           AND fqx_parametros_hash(seg_clvhash) <> fqx_parametros_nueva(usuario)), '');
$$ LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp;

-- The address wrong checks are counted under: the client's, or 'local' without one.
CREATE OR REPLACE FUNCTION fqx_direccion_cliente() RETURNS varchar AS $$
    SELECT CAST(COALESCE(host(inet_client_addr()), 'local') AS varchar);
$$ LANGUAGE sql STABLE SET search_path = public, pg_temp;

-- The seconds a check of the user from this address must still wait (0: none).
CREATE OR REPLACE FUNCTION fqx_espera_clave(usuario varchar) RETURNS integer AS $$
    SELECT COALESCE((SELECT GREATEST(0, CAST(ceil(EXTRACT(EPOCH FROM
                                 seg_ultimo + make_interval(secs => LEAST(60, power(2, LEAST(seg_fallos - 5, 6))))
                                 - fqx_ahora())) AS integer))
                       FROM seg_intentos
                      WHERE seg_codusu = usuario AND seg_direccion = fqx_direccion_cliente() AND seg_fallos >= 5), 0);
$$ LANGUAGE sql STABLE SET search_path = public, pg_temp;

-- The first statement of every check: 'E:<seconds>' refused without counting or comparing, or
-- 'P' the check is counted as wrong and this connection's ticket holds the guess. The user's row
-- is locked first, so that checks of one user made at once are counted one after the other.
CREATE OR REPLACE FUNCTION fqx_pedir_clave(usuario varchar, derivado text) RETURNS text AS $$
DECLARE
    espera integer;
    marca text := replace(CAST(gen_random_uuid() AS text), '-', '');
BEGIN
    DELETE FROM seg_boleto_clave
     WHERE seg_pid = pg_backend_pid() OR seg_pid NOT IN (SELECT pid FROM pg_stat_activity);
    PERFORM 1 FROM seg_usuario WHERE seg_codusu = usuario FOR UPDATE;
    IF NOT FOUND THEN
        RETURN 'P'; -- and no ticket: the answer is the one of a wrong password
    END IF;
    espera := fqx_espera_clave(usuario);
    IF espera > 0 THEN
        RETURN 'E:' || espera;
    END IF;
    INSERT INTO seg_intentos (seg_codusu, seg_direccion, seg_fallos, seg_ultimo)
        VALUES (usuario, fqx_direccion_cliente(), 1, fqx_ahora())
        ON CONFLICT (seg_codusu, seg_direccion)
        DO UPDATE SET seg_fallos = seg_intentos.seg_fallos + 1, seg_ultimo = EXCLUDED.seg_ultimo;
    INSERT INTO seg_boleto_clave (seg_pid, seg_marca, seg_codusu, seg_resumen, seg_transaccion)
        VALUES (pg_backend_pid(), marca, usuario, fqx_resumen_derivado(derivado),
                CAST(CAST(pg_current_xact_id() AS text) AS bigint));
    PERFORM set_config('dud2.boleto', marca, false);
    RETURN 'P';
END;
$$ LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = public, pg_temp;

-- The second statement: takes this connection's ticket for the user and answers whether its guess
-- is the current password ('S', and the count of this address cleared) or not ('N', also when
-- there is no ticket). A ticket of a transaction that has not committed is refused as an error.
CREATE OR REPLACE FUNCTION fqx_tomar_boleto(usuario varchar) RETURNS text AS $$
DECLARE
    boleto seg_boleto_clave%ROWTYPE;
BEGIN
    PERFORM 1 FROM seg_usuario WHERE seg_codusu = usuario FOR UPDATE;
    DELETE FROM seg_boleto_clave
     WHERE seg_pid = pg_backend_pid() AND seg_marca = current_setting('dud2.boleto', true) AND seg_codusu = usuario
    RETURNING * INTO boleto;
    IF NOT FOUND THEN
        RETURN 'N';
    END IF;
    IF pg_xact_status(CAST(CAST(boleto.seg_transaccion AS text) AS xid8)) IS DISTINCT FROM 'committed' THEN
        RAISE EXCEPTION 'La comprobación de la clave se pidió en una transacción que no ha terminado';
    END IF;
    IF NOT fqx_mismo_hash((SELECT seg_clvhash FROM seg_usuario WHERE seg_codusu = usuario), boleto.seg_resumen) THEN
        RETURN 'N';
    END IF;
    DELETE FROM seg_intentos WHERE seg_codusu = usuario AND seg_direccion = fqx_direccion_cliente();
    RETURN 'S';
END;
$$ LANGUAGE plpgsql VOLATILE SET search_path = public, pg_temp;

-- The sign-on's check. Accepted: 'S:' and the secret of the session it opened for the user (see
-- 015_sessions.sql); the right password of an inactive user: 'I', and no session; otherwise 'N'.
CREATE OR REPLACE FUNCTION fqx_verificar_clave(usuario varchar) RETURNS text AS $$
BEGIN
    IF fqx_tomar_boleto(usuario) <> 'S' THEN
        RETURN 'N';
    END IF;
    IF (SELECT seg_estado FROM seg_usuario WHERE seg_codusu = usuario) = 'I' THEN
        RETURN 'I';
    END IF;
    RETURN 'S:' || fqx_abrir_sesion(usuario);
END;
$$ LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = public, pg_temp;

-- A check that opens nothing: the voluntary change's proof of the current password.
CREATE OR REPLACE FUNCTION fqx_comprobar_clave(usuario varchar) RETURNS text AS $$
    SELECT fqx_tomar_boleto(usuario);
$$ LANGUAGE sql VOLATILE SECURITY DEFINER SET search_path = public, pg_temp;

-- Whether the new password is the one a stored hash stands for: compared by the server itself
-- when the hash has the new password's parameters (the user's salt and rounds); a hash of other
-- parameters (history from before the salt was kept, or from before the work factor was
-- raised) only through the candidates the workstation derived for it.
CREATE OR REPLACE FUNCTION fqx_clave_usada(guardado text, nuevo text, candidatos text[]) RETURNS boolean AS $$
    SELECT CASE WHEN fqx_parametros_hash(guardado) = fqx_parametros_hash(nuevo)
                THEN fqx_mismo_hash(guardado, fqx_resumen_derivado(nuevo))
                ELSE EXISTS (SELECT 1 FROM unnest(candidatos) c
                              WHERE fqx_parametros_hash(c) = fqx_parametros_hash(guardado)
                                AND fqx_mismo_hash(guardado, fqx_resumen_derivado(c))) END;
$$ LANGUAGE sql IMMUTABLE SET search_path = public, pg_temp;

-- The change of a password, made only when the ticket's guess is the current password. nuevo:
-- the new password derived with fqx_parametros_nueva (anything else is refused as an error);
-- candidatos: the new password derived with the other parameters fqx_sal_clave gave, joined by
-- commas; marca 'S' clears the must-change flag. Answers 'N' as the check, or 'A' the new
-- password is the current one, 'U' it is a kept one; 'S' when the change was made: the current
-- hash into the history, the history cut to its three newest rows, the new hash's digest, due
-- the user's validity in days after the server's date. One statement, so all of it or nothing.
CREATE OR REPLACE FUNCTION fqx_cambiar_clave(usuario varchar, nuevo text, candidatos text, marca varchar)
    RETURNS text AS $$
DECLARE
    derivados text[] := string_to_array(COALESCE(candidatos, ''), ',');
BEGIN
    IF fqx_tomar_boleto(usuario) <> 'S' THEN
        RETURN 'N';
    END IF;
    IF split_part(nuevo, '$', 1) <> 'pbkdf2-sha256' OR fqx_resumen_derivado(nuevo) IS NULL
       OR fqx_parametros_hash(nuevo) IS DISTINCT FROM fqx_parametros_nueva(usuario) THEN
        RAISE EXCEPTION 'La nueva clave no está derivada con la sal y las rondas que da fqx_sal_clave';
    END IF;
    IF EXISTS (SELECT 1 FROM seg_usuario
                WHERE seg_codusu = usuario AND fqx_clave_usada(seg_clvhash, nuevo, derivados)) THEN
        RETURN 'A';
    END IF;
    IF EXISTS (SELECT 1 FROM seg_histoclave
                WHERE seg_codusu = usuario AND fqx_clave_usada(seg_clvhash, nuevo, derivados)) THEN
        RETURN 'U';
    END IF;
    INSERT INTO seg_histoclave (seg_codusu, seg_feccam, seg_clvhash)
        SELECT seg_codusu, fqx_ahora(), seg_clvhash FROM seg_usuario WHERE seg_codusu = usuario;
    DELETE FROM seg_histoclave
     WHERE seg_codusu = usuario
       AND seg_idhist NOT IN (SELECT seg_idhist FROM seg_histoclave WHERE seg_codusu = usuario
                               ORDER BY seg_feccam DESC, seg_idhist DESC LIMIT 3);
    UPDATE seg_usuario
       SET seg_clvhash = fqx_resumen_derivado(nuevo), seg_feccam = fqx_hoy() + seg_vigclv,
           seg_camclv = CASE WHEN marca = 'S' THEN 'N' ELSE seg_camclv END
     WHERE seg_codusu = usuario;
    RETURN 'S';
END;
$$ LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = public, pg_temp;

-- Hashes stored in the derived form, as they once were, take the digest form in place, users'
-- and history rows alike; those already in it are left alone, so this may run again. Run by the
-- installation of this file.
CREATE OR REPLACE FUNCTION fqx_convertir_claves() RETURNS void AS $$
    UPDATE seg_usuario SET seg_clvhash = fqx_resumen_derivado(seg_clvhash)
     WHERE split_part(seg_clvhash, '$', 1) = 'pbkdf2-sha256' AND fqx_resumen_derivado(seg_clvhash) IS NOT NULL;
    UPDATE seg_histoclave SET seg_clvhash = fqx_resumen_derivado(seg_clvhash)
     WHERE split_part(seg_clvhash, '$', 1) = 'pbkdf2-sha256' AND fqx_resumen_derivado(seg_clvhash) IS NOT NULL;
$$ LANGUAGE sql VOLATILE SET search_path = public, pg_temp;
SELECT fqx_convertir_claves();

-- Only the entry points are for the terminal's account (grants/000_base.sql).
REVOKE ALL ON FUNCTION fqx_convertir_claves() FROM PUBLIC;
REVOKE ALL ON FUNCTION fqx_espera_clave(varchar) FROM PUBLIC;
REVOKE ALL ON FUNCTION fqx_tomar_boleto(varchar) FROM PUBLIC;
REVOKE ALL ON FUNCTION fqx_sal_clave(varchar) FROM PUBLIC;
REVOKE ALL ON FUNCTION fqx_pedir_clave(varchar, text) FROM PUBLIC;
REVOKE ALL ON FUNCTION fqx_verificar_clave(varchar) FROM PUBLIC;
REVOKE ALL ON FUNCTION fqx_comprobar_clave(varchar) FROM PUBLIC;
REVOKE ALL ON FUNCTION fqx_cambiar_clave(varchar, text, text, varchar) FROM PUBLIC;
