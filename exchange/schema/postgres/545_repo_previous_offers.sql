-- The highest previous-offer number of the date (0 when it has none); the SQLite connection
-- registers the same function with the same answer. The numbers run across every house's
-- previous offers of the date, which a house's connection does not see (060_clients.sql): the
-- function counts with the owner's rights and tells no more than the number.
CREATE OR REPLACE FUNCTION fqx_max_numorp(fecha date) RETURNS integer AS $$
    SELECT CAST(COALESCE(MAX(tqx_numord), 0) AS integer) FROM tqx_ordenes_p WHERE tqx_fecord = fecha;
$$ LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp;
