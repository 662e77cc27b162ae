-- A house's previous offers, under the rules of the house's clients (060_clients.sql): read by
-- the session's house and by the exchange's staff, written only by a session of the house whose
-- user may deal. The exchange simulator's book takes them to the market under a policy of its
-- own (grants/570_exchange_book.sql).
ALTER TABLE tqx_ordenes_p ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS casa ON tqx_ordenes_p;
CREATE POLICY casa ON tqx_ordenes_p FOR SELECT USING (tqx_codcas = (SELECT fqx_casa_sesion()));
DROP POLICY IF EXISTS escritura ON tqx_ordenes_p;
CREATE POLICY escritura ON tqx_ordenes_p USING (tqx_codcas = (SELECT fqx_casa_escritura()));
DROP POLICY IF EXISTS personal ON tqx_ordenes_p;
CREATE POLICY personal ON tqx_ordenes_p FOR SELECT USING ((SELECT fqx_personal_sesion()));
ALTER VIEW vqx_orden_p_ar SET (security_invoker = true);

-- The values of an offer a user changes only under his own modification lock (the repo order
-- window's save); the marks, the lock, the state and who last acted are the protocol's own.
CREATE OR REPLACE FUNCTION fqx_valores_oferta_previa(oferta tqx_ordenes_p) RETURNS jsonb AS $$
    SELECT to_jsonb(oferta) - ARRAY['tqx_bander', 'tqx_bande2', 'tqx_tipblo', 'tqx_codmib', 'tqx_estado', 'tqx_codmie',
                                    'tqx_codacb', 'tqx_f_proc'];
$$ LANGUAGE sql IMMUTABLE SET search_path = public, pg_temp;

-- An amount, a term, a yield or a commission that no offer can have.
CREATE OR REPLACE FUNCTION fqx_valores_validos(oferta tqx_ordenes_p) RETURNS boolean AS $$
    SELECT COALESCE(oferta.tqx_valnom > 0, true) AND COALESCE(oferta.tqx_plaord > 0, true)
       AND COALESCE(oferta.tqx_plaliq >= 0, true) AND COALESCE(oferta.tqx_rendim >= 0, true)
       AND COALESCE(oferta.tqx_comccb >= 0, true) AND COALESCE(oferta.tqx_c_mccb >= 0, true);
$$ LANGUAGE sql IMMUTABLE SET search_path = public, pg_temp;

CREATE OR REPLACE FUNCTION fqx_rehusar_oferta_previa(motivo text) RETURNS void AS $$
BEGIN
    RAISE EXCEPTION '%', motivo USING ERRCODE = 'insufficient_privilege';
END;
$$ LANGUAGE plpgsql IMMUTABLE SET search_path = public, pg_temp;

-- Whether the change only deletes the user's own pending offer and leaves its marks and lock as
-- they are: the deletion of all of a user's offers takes them whatever they carry.
CREATE OR REPLACE FUNCTION fqx_solo_eliminada(antes tqx_ordenes_p, despues tqx_ordenes_p, usuario varchar)
RETURNS boolean AS $$
    SELECT antes.tqx_estado = 'P' AND despues.tqx_estado = 'B' AND antes.tqx_codmie = usuario
       AND despues.tqx_codmie = usuario
       AND fqx_valores_oferta_previa(despues) = fqx_valores_oferta_previa(antes)
       AND (despues.tqx_bander, despues.tqx_bande2, despues.tqx_tipblo, despues.tqx_codmib)
           IS NOT DISTINCT FROM (antes.tqx_bander, antes.tqx_bande2, antes.tqx_tipblo, antes.tqx_codmib);
$$ LANGUAGE sql IMMUTABLE SET search_path = public, pg_temp;

-- A mark or a lock of a previous offer is taken and let go in the session's own user's name: the
-- statements the windows send name the user in their conditions, and this keeps a statement
-- written by hand to the same rules. Per row written by a session (the owner's upkeep and the
-- exchange's book, which join none, are not held to it):
-- - a row the user may not act on is passed over, as the windows' conditions pass it over: one
--   no longer pending, one another user holds (but for its owner's deletion of it), and in a
--   house administered per user ("N") one of another owner;
-- - a lock is taken on a free row only, of a kind of the protocol, with the user as holder; a
--   mark is set only with its window's lock; a lock changes only by being let go;
-- - the offer's values change only under the user's own modification lock, and to values an
--   offer can have; the state only to deleted ("B"); the owner only to the user;
-- - a new offer is pending, free, the user's own, with values an offer can have.
CREATE OR REPLACE FUNCTION fqx_oferta_previa_del_usuario() RETURNS trigger AS $$
DECLARE
    usuario varchar := fqx_usuario_sesion();
BEGIN
    IF usuario IS NULL OR NOT row_security_active(TG_RELID) THEN
        RETURN NEW;
    END IF;
    IF TG_OP = 'INSERT' THEN
        IF NEW.tqx_codmie IS DISTINCT FROM usuario OR NEW.tqx_estado IS DISTINCT FROM 'P'
           OR NEW.tqx_tipblo IS NOT NULL OR NEW.tqx_codmib IS NOT NULL
           OR COALESCE(NEW.tqx_bander, 0) <> 0 OR COALESCE(NEW.tqx_bande2, 0) <> 0 THEN
            PERFORM fqx_rehusar_oferta_previa('Una oferta previa nueva es pendiente, libre y del usuario que la ingresa');
        END IF;
        IF NOT fqx_valores_validos(NEW) THEN
            PERFORM fqx_rehusar_oferta_previa('La oferta previa tiene valores que no son válidos');
        END IF;
        RETURN NEW;
    END IF;

    IF OLD.tqx_codmib IS NOT NULL AND OLD.tqx_codmib <> usuario THEN
        IF fqx_solo_eliminada(OLD, NEW, usuario) THEN
            RETURN NEW;
        END IF;
        RETURN NULL;
    END IF;
    IF OLD.tqx_estado IS DISTINCT FROM 'P'
       OR (OLD.tqx_codmie IS DISTINCT FROM usuario
           AND (SELECT tmv_parkav FROM tmv_casas WHERE tmv_codcas = OLD.tqx_codcas) = 'N') THEN
        RETURN NULL;
    END IF;
    IF NEW.tqx_numord IS DISTINCT FROM OLD.tqx_numord OR NEW.tqx_fecord IS DISTINCT FROM OLD.tqx_fecord THEN
        PERFORM fqx_rehusar_oferta_previa('El número y la fecha de una oferta previa no cambian');
    END IF;
    IF (NEW.tqx_codmib IS NOT NULL AND NEW.tqx_codmib <> usuario) OR (NEW.tqx_tipblo IS NULL) <> (NEW.tqx_codmib IS NULL)
       OR NEW.tqx_tipblo NOT IN ('B', 'T', 'M')
       OR (OLD.tqx_tipblo IS NOT NULL AND NEW.tqx_tipblo IS NOT NULL AND NEW.tqx_tipblo <> OLD.tqx_tipblo) THEN
        PERFORM fqx_rehusar_oferta_previa('Una oferta previa se bloquea y se libera solo a nombre del usuario');
    END IF;
    IF (NEW.tqx_bande2 IS DISTINCT FROM OLD.tqx_bande2 AND COALESCE(NEW.tqx_bande2, 0) <> 0
        AND NEW.tqx_tipblo IS DISTINCT FROM 'B')
       OR (NEW.tqx_bander IS DISTINCT FROM OLD.tqx_bander AND COALESCE(NEW.tqx_bander, 0) <> 0
           AND NEW.tqx_tipblo IS DISTINCT FROM 'T') THEN
        PERFORM fqx_rehusar_oferta_previa('Una oferta previa se marca solo con el bloqueo de su marca');
    END IF;
    IF (NEW.tqx_estado IS DISTINCT FROM OLD.tqx_estado AND NEW.tqx_estado IS DISTINCT FROM 'B')
       OR (NEW.tqx_codmie IS DISTINCT FROM OLD.tqx_codmie AND NEW.tqx_codmie IS DISTINCT FROM usuario) THEN
        PERFORM fqx_rehusar_oferta_previa('Una oferta previa se elimina solo a nombre del usuario');
    END IF;
    IF fqx_valores_oferta_previa(NEW) IS DISTINCT FROM fqx_valores_oferta_previa(OLD) THEN
        IF OLD.tqx_tipblo IS DISTINCT FROM 'M' OR NEW.tqx_estado IS DISTINCT FROM 'P' THEN
            PERFORM fqx_rehusar_oferta_previa('Una oferta previa se modifica solo bajo el bloqueo del usuario');
        END IF;
        IF NOT fqx_valores_validos(NEW) THEN
            PERFORM fqx_rehusar_oferta_previa('La oferta previa tiene valores que no son válidos');
        END IF;
    END IF;
    RETURN NEW;
END;
$$ LANGUAGE plpgsql VOLATILE SET search_path = public, pg_temp;

DROP TRIGGER IF EXISTS tqx_ordenes_p_usuario ON tqx_ordenes_p;
CREATE TRIGGER tqx_ordenes_p_usuario BEFORE INSERT OR UPDATE ON tqx_ordenes_p
    FOR EACH ROW EXECUTE FUNCTION fqx_oferta_previa_del_usuario();
