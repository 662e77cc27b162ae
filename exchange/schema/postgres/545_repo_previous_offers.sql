-- The highest previous-offer number of the date (0 when it has none); the SQLite connection
-- registers the same function with the same answer.
CREATE OR REPLACE FUNCTION fqx_max_numorp(fecha date) RETURNS integer AS $$
    SELECT CAST(COALESCE(MAX(tqx_numord), 0) AS integer) FROM tqx_ordenes_p WHERE tqx_fecord = fecha;
$$ LANGUAGE sql STABLE;
