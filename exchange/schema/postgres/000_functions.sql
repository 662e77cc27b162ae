-- The server's clock: the pinned instant when tqx_reloj holds one, else the local time.
CREATE OR REPLACE FUNCTION fqx_ahora() RETURNS timestamp(0) AS $$
    SELECT COALESCE((SELECT CAST(fijo AS timestamp(0)) FROM tqx_reloj WHERE fijo IS NOT NULL LIMIT 1),
                    CAST(LOCALTIMESTAMP AS timestamp(0)));
$$ LANGUAGE sql STABLE;

-- One character of the database account's stored password (0 or Null: a blank).
CREATE OR REPLACE FUNCTION fqx_desclave(numero bigint, posicion integer, fecha date, clave integer)
RETURNS text AS $$
DECLARE
    llave integer := ((clave % 9973) + 9973) % 9973;
    desfase integer;
    codigo bigint;
BEGIN
    IF numero IS NULL OR numero <= 0 THEN
        RETURN ' ';
    END IF;
    desfase := (llave + posicion * 31 + CAST(EXTRACT(DAY FROM fecha) AS integer) * 7
                + CAST(EXTRACT(MONTH FROM fecha) AS integer) * 3) % 97 + 1;
    codigo := numero - desfase;
    IF codigo <= 0 OR codigo > 65535 THEN
        RETURN '?';
    END IF;
    RETURN chr(CAST(codigo AS integer));
END;
$$ LANGUAGE plpgsql IMMUTABLE;
