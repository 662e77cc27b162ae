-- The server's date and its time of day as "HH24:MI:SS", both from the server's clock fqx_ahora().
CREATE OR REPLACE FUNCTION fqx_hoy() RETURNS date AS $$
    SELECT CAST(fqx_ahora() AS date);
$$ LANGUAGE sql STABLE;

CREATE OR REPLACE FUNCTION fqx_hora() RETURNS varchar AS $$
    SELECT CAST(to_char(fqx_ahora(), 'HH24:MI:SS') AS varchar);
$$ LANGUAGE sql STABLE;
