-- The users' passwords (common/010_users.sql) are checked and changed only here. The terminal's
-- account reads no stored hash and writes neither seg_usuario's password nor seg_histoclave: it
-- asks for the salt and the work factor of a user's hashes (they are not secret), derives the
-- typed password with them on the workstation, and hands over only the derived record, which
-- these functions compare with the stored one. The terminal's twins of these functions on
-- SQLite are platform/db/passwordfunctions.cpp; both answer alike.
--
-- A stored hash is "pbkdf2-sha256$<iterations>$<salt>$<hash>" (core/passwordhash.h); the
-- derived record the terminal sends has the same form.
--
-- Wrong checks count per user in seg_intentos: from the fifth in a row on, a check of that user
-- that comes sooner than 1 s, 2 s, 4 s, ... (at most 60 s) after the last wrong one is refused
-- without being compared. A right check clears the count. No check ever locks a user for good.

-- The salt and the work factor of a stored hash, "<iterations>$<salt>" (Null: not a hash).
CREATE OR REPLACE FUNCTION fqx_parametros_hash(hash varchar) RETURNS text AS $$
    SELECT CASE WHEN split_part(hash, '$', 1) = 'pbkdf2-sha256' AND split_part(hash, '$', 2) ~ '^[1-9][0-9]*$'
                     AND split_part(hash, '$', 4) <> '' AND split_part(hash, '$', 5) = ''
                THEN split_part(hash, '$', 2) || '$' || split_part(hash, '$', 3) END;
$$ LANGUAGE sql IMMUTABLE SET search_path = public, pg_temp;

-- Whether two hash records are the same, compared through their digests so that the time taken
-- tells nothing of how much of them agrees.
CREATE OR REPLACE FUNCTION fqx_mismo_hash(a text, b text) RETURNS boolean AS $$
    SELECT a IS NOT NULL AND b IS NOT NULL AND a <> '' AND sha256(convert_to(a, 'UTF8')) = sha256(convert_to(b, 'UTF8'));
$$ LANGUAGE sql IMMUTABLE SET search_path = public, pg_temp;

-- The parameters of the user's current hash, then of each kept history row newest first, joined
-- by commas; Null when the user does not exist or has no password.
CREATE OR REPLACE FUNCTION fqx_sal_clave(usuario varchar) RETURNS text AS $$
    SELECT (SELECT fqx_parametros_hash(seg_clvhash) FROM seg_usuario WHERE seg_codusu = usuario)
           || COALESCE((SELECT string_agg(',' || fqx_parametros_hash(seg_clvhash), ''
                                          ORDER BY seg_feccam DESC, seg_idhist DESC)
                          FROM seg_histoclave WHERE seg_codusu = usuario), '');
$$ LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp;

-- The seconds a check of the user must still wait (0: none).
CREATE OR REPLACE FUNCTION fqx_espera_clave(usuario varchar) RETURNS integer AS $$
    SELECT COALESCE((SELECT GREATEST(0, CAST(ceil(EXTRACT(EPOCH FROM
                                 seg_ultimo + make_interval(secs => LEAST(60, power(2, LEAST(seg_fallos - 5, 6))))
                                 - fqx_ahora())) AS integer))
                       FROM seg_intentos WHERE seg_codusu = usuario AND seg_fallos >= 5), 0);
$$ LANGUAGE sql STABLE SET search_path = public, pg_temp;

-- One compared check of the user: a right one clears the count, a wrong one adds to it.
CREATE OR REPLACE FUNCTION fqx_anotar_clave(usuario varchar, acierto boolean) RETURNS void AS $$
BEGIN
    IF acierto THEN
        DELETE FROM seg_intentos WHERE seg_codusu = usuario;
    ELSE
        INSERT INTO seg_intentos (seg_codusu, seg_fallos, seg_ultimo) VALUES (usuario, 1, fqx_ahora())
            ON CONFLICT (seg_codusu)
            DO UPDATE SET seg_fallos = seg_intentos.seg_fallos + 1, seg_ultimo = EXCLUDED.seg_ultimo;
    END IF;
END;
$$ LANGUAGE plpgsql VOLATILE SET search_path = public, pg_temp;

-- The check every road below takes: 'S' the derived record matches the current hash, 'N' it does
-- not (or there is no such user), 'E:<seconds>' refused without comparing. The user's row is
-- locked first, so that checks of one user made at once are counted one after the other.
CREATE OR REPLACE FUNCTION fqx_probar_clave(usuario varchar, derivado text) RETURNS text AS $$
DECLARE
    guardado varchar;
    espera integer;
BEGIN
    SELECT seg_clvhash INTO guardado FROM seg_usuario WHERE seg_codusu = usuario FOR UPDATE;
    IF NOT FOUND THEN
        RETURN 'N';
    END IF;
    espera := fqx_espera_clave(usuario);
    IF espera > 0 THEN
        RETURN 'E:' || espera;
    END IF;
    IF fqx_mismo_hash(guardado, derivado) THEN
        PERFORM fqx_anotar_clave(usuario, true);
        RETURN 'S';
    END IF;
    PERFORM fqx_anotar_clave(usuario, false);
    RETURN 'N';
END;
$$ LANGUAGE plpgsql VOLATILE SET search_path = public, pg_temp;

-- The sign-on's check. Accepted: 'S:' and the secret of the session it opened for the user (see
-- 015_sessions.sql); the right password of an inactive user: 'I', and no session; otherwise as
-- fqx_probar_clave.
CREATE OR REPLACE FUNCTION fqx_verificar_clave(usuario varchar, derivado text) RETURNS text AS $$
DECLARE
    resultado text := fqx_probar_clave(usuario, derivado);
BEGIN
    IF resultado <> 'S' THEN
        RETURN resultado;
    END IF;
    IF (SELECT seg_estado FROM seg_usuario WHERE seg_codusu = usuario) = 'I' THEN
        RETURN 'I';
    END IF;
    RETURN 'S:' || fqx_abrir_sesion(usuario);
END;
$$ LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = public, pg_temp;

-- A check that opens nothing: the voluntary change's proof of the current password.
CREATE OR REPLACE FUNCTION fqx_comprobar_clave(usuario varchar, derivado text) RETURNS text AS $$
    SELECT fqx_probar_clave(usuario, derivado);
$$ LANGUAGE sql VOLATILE SECURITY DEFINER SET search_path = public, pg_temp;

-- The change of a password, made only when the derived record of the current password matches.
-- nuevo: the new password's hash record to store; candidatos: the new password derived with the
-- salt of the current hash and of each history row, joined by commas; marca 'S' clears the
-- must-change flag. Answers as fqx_probar_clave, or 'A' the new password is the current one,
-- 'U' it is a kept one; 'S' when the change was made: the current hash into the history, the
-- history cut to its three newest rows, the new hash, due the user's validity in days after
-- the server's date. One statement, so all of it or nothing.
CREATE OR REPLACE FUNCTION fqx_cambiar_clave(usuario varchar, derivado text, nuevo text, candidatos text,
                                             marca varchar) RETURNS text AS $$
DECLARE
    resultado text := fqx_probar_clave(usuario, derivado);
    derivados text[] := string_to_array(COALESCE(candidatos, ''), ',');
BEGIN
    IF resultado <> 'S' THEN
        RETURN resultado;
    END IF;
    IF fqx_parametros_hash(nuevo) IS NULL THEN
        RAISE EXCEPTION 'La nueva clave no tiene la forma de una clave guardada';
    END IF;
    IF EXISTS (SELECT 1 FROM seg_usuario u, unnest(derivados) d
                WHERE u.seg_codusu = usuario AND fqx_mismo_hash(u.seg_clvhash, d)) THEN
        RETURN 'A';
    END IF;
    IF EXISTS (SELECT 1 FROM seg_histoclave h, unnest(derivados) d
                WHERE h.seg_codusu = usuario AND fqx_mismo_hash(h.seg_clvhash, d)) THEN
        RETURN 'U';
    END IF;
    INSERT INTO seg_histoclave (seg_codusu, seg_feccam, seg_clvhash)
        SELECT seg_codusu, fqx_ahora(), seg_clvhash FROM seg_usuario WHERE seg_codusu = usuario;
    DELETE FROM seg_histoclave
     WHERE seg_codusu = usuario
       AND seg_idhist NOT IN (SELECT seg_idhist FROM seg_histoclave WHERE seg_codusu = usuario
                               ORDER BY seg_feccam DESC, seg_idhist DESC LIMIT 3);
    UPDATE seg_usuario
       SET seg_clvhash = nuevo, seg_feccam = fqx_hoy() + seg_vigclv,
           seg_camclv = CASE WHEN marca = 'S' THEN 'N' ELSE seg_camclv END
     WHERE seg_codusu = usuario;
    RETURN 'S';
END;
$$ LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = public, pg_temp;

-- Only the four entry points are for the terminal's account (grants/000_base.sql).
REVOKE ALL ON FUNCTION fqx_anotar_clave(varchar, boolean) FROM PUBLIC;
REVOKE ALL ON FUNCTION fqx_probar_clave(varchar, text) FROM PUBLIC;
REVOKE ALL ON FUNCTION fqx_sal_clave(varchar) FROM PUBLIC;
REVOKE ALL ON FUNCTION fqx_verificar_clave(varchar, text) FROM PUBLIC;
REVOKE ALL ON FUNCTION fqx_comprobar_clave(varchar, text) FROM PUBLIC;
REVOKE ALL ON FUNCTION fqx_cambiar_clave(varchar, text, text, text, varchar) FROM PUBLIC;
