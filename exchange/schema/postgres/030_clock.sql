-- The server's date and its time of day as "HH24:MI:SS", both from the server's clock fqx_ahora().
CREATE OR REPLACE FUNCTION fqx_hoy() RETURNS date AS $$
    SELECT CAST(fqx_ahora() AS date);
$$ LANGUAGE sql STABLE;

CREATE OR REPLACE FUNCTION fqx_hora() RETURNS varchar AS $$
    SELECT CAST(to_char(fqx_ahora(), 'HH24:MI:SS') AS varchar);
$$ LANGUAGE sql STABLE;

-- The whole minutes of the server's clock from an instant's minute to the clock's: 10:00:59 to
-- 10:01:00 is one.
CREATE OR REPLACE FUNCTION fqx_minutos_desde(desde timestamp) RETURNS integer AS $$
    SELECT CAST(EXTRACT(EPOCH FROM (date_trunc('minute', fqx_ahora()) - date_trunc('minute', desde))) / 60 AS integer);
$$ LANGUAGE sql STABLE;
