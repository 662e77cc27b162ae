-- The board's functions.

-- The total of a level with several offers, adjusted down to a whole number of the issue's
-- adjustment unit; an issue without a unit keeps its total, to the cent.
CREATE OR REPLACE FUNCTION fqx_ajuste_total(valorx varchar, monto numeric) RETURNS numeric AS $$
DECLARE
    unidad numeric;
BEGIN
    IF monto IS NULL THEN
        RETURN NULL;
    END IF;
    SELECT tqx_unidad INTO unidad FROM tqx_unidad_ajuste WHERE tqx_valorx = valorx;
    IF unidad IS NULL OR unidad <= 0 THEN
        RETURN round(monto, 2);
    END IF;
    RETURN floor(monto / unidad) * unidad;
END;
$$ LANGUAGE plpgsql STABLE;

-- The operator type ("L" local, "R" remote) of the earliest pending order of a price level.
CREATE OR REPLACE FUNCTION fqx_tipo_ope(codmer varchar, valorx varchar, precio numeric) RETURNS varchar AS $$
    SELECT o.tqx_tipope FROM tqx_ordenes o
    WHERE o.tqx_estado = 'P' AND o.tqx_codmer = codmer AND o.tqx_valorx = valorx AND o.tqx_precio = precio
    ORDER BY o.tqx_fecord, o.tqx_hora, o.tqx_numord
    LIMIT 1;
$$ LANGUAGE sql STABLE;

-- The operator's board rows of one issue and market, computed again from the book (tqx_tablero_cv,
-- see the portable script). The server pushes the issue's filter through the pairs and into the
-- level windows, so only that issue's orders are read. Changes of one issue wait for each other,
-- so that each computes its rows from a book that holds the other's committed change.
CREATE OR REPLACE FUNCTION fqx_calcula_tablero(codmer varchar, valorx varchar) RETURNS void AS $$
BEGIN
    PERFORM pg_advisory_xact_lock(hashtext('tqx_tablero_cv'), hashtext(codmer || '|' || valorx));
    DELETE FROM tqx_tablero_cv t WHERE t.tqx_codmer = codmer AND t.tqx_valorx = valorx;
    INSERT INTO tqx_tablero_cv SELECT * FROM vqx_pares_cv p WHERE p.tqx_codmer = codmer AND p.tqx_valorx = valorx;
END;
$$ LANGUAGE plpgsql;

-- Every change of an order recomputes the issue and market it leaves and the one it enters (the
-- same one, unless the change moves it); orders of the repo markets are not on this board. Two
-- issues are computed in the order of their keys, so that two changes moving orders between the
-- same two issues cannot each wait for the other.
CREATE OR REPLACE FUNCTION fqx_tablero_orden() RETURNS trigger AS $$
DECLARE
    leaves boolean := TG_OP <> 'INSERT' AND OLD.tqx_codmer IN ('p', '1', 's', '2');
    enters boolean := TG_OP <> 'DELETE' AND NEW.tqx_codmer IN ('p', '1', 's', '2');
BEGIN
    IF leaves AND enters AND NEW.tqx_codmer = OLD.tqx_codmer AND NEW.tqx_valorx = OLD.tqx_valorx THEN
        enters := false;
    END IF;
    IF leaves AND enters AND (NEW.tqx_codmer, NEW.tqx_valorx) < (OLD.tqx_codmer, OLD.tqx_valorx) THEN
        PERFORM fqx_calcula_tablero(NEW.tqx_codmer, NEW.tqx_valorx);
        PERFORM fqx_calcula_tablero(OLD.tqx_codmer, OLD.tqx_valorx);
        RETURN NULL;
    END IF;
    IF leaves THEN
        PERFORM fqx_calcula_tablero(OLD.tqx_codmer, OLD.tqx_valorx);
    END IF;
    IF enters THEN
        PERFORM fqx_calcula_tablero(NEW.tqx_codmer, NEW.tqx_valorx);
    END IF;
    RETURN NULL;
END;
$$ LANGUAGE plpgsql;

DROP TRIGGER IF EXISTS tqx_ordenes_tablero ON tqx_ordenes;
CREATE TRIGGER tqx_ordenes_tablero AFTER INSERT OR UPDATE OR DELETE ON tqx_ordenes
    FOR EACH ROW EXECUTE FUNCTION fqx_tablero_orden();

-- Emptying the book at once fires no row trigger: the board empties with it.
CREATE OR REPLACE FUNCTION fqx_tablero_vacia() RETURNS trigger AS $$
BEGIN
    TRUNCATE tqx_tablero_cv;
    RETURN NULL;
END;
$$ LANGUAGE plpgsql;

DROP TRIGGER IF EXISTS tqx_ordenes_tablero_vacia ON tqx_ordenes;
CREATE TRIGGER tqx_ordenes_tablero_vacia AFTER TRUNCATE ON tqx_ordenes
    FOR EACH STATEMENT EXECUTE FUNCTION fqx_tablero_vacia();
