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
