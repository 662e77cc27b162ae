-- How many partitions a house entered in an auction: fqx_cuenta_particion in the repo market,
-- fqx_cuenta_particion2 in the primary and secondary markets. The date comes as "dd/mm/yyyy".
CREATE OR REPLACE FUNCTION fqx_cuenta_particion(numsub integer, fecsub varchar, casa varchar) RETURNS integer AS $$
    SELECT CAST(COUNT(*) AS integer) FROM tqx_particiones t
    JOIN tqx_subastas s ON s.tqx_numsub = t.tqx_numsub AND s.tqx_fecsub = t.tqx_fecsub
    WHERE t.tqx_numsub = numsub AND t.tqx_fecsub = to_date(fecsub, 'DD/MM/YYYY') AND t.tqx_codcas = casa
      AND s.tqx_codmer IN ('r', 'R');
$$ LANGUAGE sql STABLE;

CREATE OR REPLACE FUNCTION fqx_cuenta_particion2(numsub integer, fecsub varchar, casa varchar) RETURNS integer AS $$
    SELECT CAST(COUNT(*) AS integer) FROM tqx_particiones t
    JOIN tqx_subastas s ON s.tqx_numsub = t.tqx_numsub AND s.tqx_fecsub = t.tqx_fecsub
    WHERE t.tqx_numsub = numsub AND t.tqx_fecsub = to_date(fecsub, 'DD/MM/YYYY') AND t.tqx_codcas = casa
      AND s.tqx_codmer IN ('p', '1', 's', '2');
$$ LANGUAGE sql STABLE;
