-- The server's clock: the pinned instant when tqx_reloj holds one, else the local time.
CREATE OR REPLACE FUNCTION fqx_ahora() RETURNS timestamp(0) AS $$
    SELECT COALESCE((SELECT CAST(fijo AS timestamp(0)) FROM tqx_reloj WHERE fijo IS NOT NULL LIMIT 1),
                    CAST(LOCALTIMESTAMP AS timestamp(0)));
$$ LANGUAGE sql STABLE;

-- The workstation unscrambles the database account's password itself (core/connections.cpp), so
-- the scrambler's key never reaches the server; a database made before keeps no function for it.
DROP FUNCTION IF EXISTS fqx_desclave(bigint, integer, date, integer);
