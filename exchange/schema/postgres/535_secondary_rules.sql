-- The price still available for an issue in the primary market: the lowest price of its pending
-- primary sell orders; Null when it has none. The SQLite connection registers the same function.
CREATE OR REPLACE FUNCTION fqx_precio_primario(valorx varchar) RETURNS numeric AS $$
    SELECT MIN(tqx_precio) FROM tqx_ordenes
    WHERE tqx_valorx = valorx AND tqx_tipord = 'V' AND tqx_estado = 'P' AND tqx_codmer IN ('p', '1');
$$ LANGUAGE sql STABLE;

-- The days from the first date to the second (negative when the second is earlier), counted on
-- the year basis: 1 thirty days to every month (30/360, a 31st counts as the 30th), 2 the
-- calendar's days. incluye 1 counts the last day as well. Null for a Null argument or another
-- basis.
CREATE OR REPLACE FUNCTION dif_fecha(desde date, hasta date, incluye integer, base integer) RETURNS integer AS $$
DECLARE
    dias integer;
BEGIN
    IF desde IS NULL OR hasta IS NULL OR incluye IS NULL OR base IS NULL THEN
        RETURN NULL;
    END IF;
    IF base = 1 THEN
        dias := 360 * (EXTRACT(YEAR FROM hasta) - EXTRACT(YEAR FROM desde))
                + 30 * (EXTRACT(MONTH FROM hasta) - EXTRACT(MONTH FROM desde))
                + (LEAST(EXTRACT(DAY FROM hasta), 30) - LEAST(EXTRACT(DAY FROM desde), 30));
    ELSIF base = 2 THEN
        dias := hasta - desde;
    ELSE
        RETURN NULL;
    END IF;
    IF incluye = 1 THEN
        dias := dias + 1;
    END IF;
    RETURN dias;
END;
$$ LANGUAGE plpgsql IMMUTABLE;
