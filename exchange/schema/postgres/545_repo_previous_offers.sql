-- The previous offers' numbers come from the server. The numbers run across every house's
-- previous offers of the date, which a house's connection does not see (060_clients.sql): the
-- functions count with the owner's rights and tell no more than a number, or whether a number
-- is the caller's.

-- The current connection's numbering mark: random, made at its first number and kept in the
-- setting dud2.numerador, so that a later connection that the server gives the same process
-- number holds none of its numbers. No account reads the marks of others.
CREATE OR REPLACE FUNCTION fqx_marca_numerador() RETURNS varchar AS $$
DECLARE
    marca varchar := current_setting('dud2.numerador', true);
BEGIN
    IF marca IS NULL OR marca = '' THEN
        marca := replace(CAST(gen_random_uuid() AS text), '-', '');
        PERFORM set_config('dud2.numerador', marca, false);
    END IF;
    RETURN marca;
END;
$$ LANGUAGE plpgsql VOLATILE SET search_path = public, pg_temp;

-- Hands the current connection the next previous-offer number of the date: past the highest
-- handed out and the highest stored, one caller of a date at a time. Null when the date has no
-- number left within the column's range: never a number that wraps.
CREATE OR REPLACE FUNCTION fqx_siguiente_numorp(fecha date) RETURNS integer AS $$
DECLARE
    ultimo bigint;
BEGIN
    IF fecha IS NULL THEN
        RETURN NULL;
    END IF;
    PERFORM pg_advisory_xact_lock(hashtext('tqx_numera_p'), CAST(fecha - DATE '2000-01-01' AS integer));
    SELECT GREATEST(COALESCE((SELECT MAX(tqx_numord) FROM tqx_numera_p WHERE tqx_fecord = fecha), 0),
                    COALESCE((SELECT MAX(tqx_numord) FROM tqx_ordenes_p WHERE tqx_fecord = fecha), 0))
      INTO ultimo;
    IF ultimo >= 2147483647 THEN
        RETURN NULL;
    END IF;
    INSERT INTO tqx_numera_p (tqx_fecord, tqx_numord, tqx_pid, tqx_marca)
        VALUES (fecha, CAST(ultimo + 1 AS integer), pg_backend_pid(), fqx_marca_numerador());
    RETURN CAST(ultimo + 1 AS integer);
END;
$$ LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = public, pg_temp;
REVOKE ALL ON FUNCTION fqx_siguiente_numorp(date) FROM PUBLIC;

-- Whether the number of the date was handed to the current connection.
CREATE OR REPLACE FUNCTION fqx_numorp_asignado(numero integer, fecha date) RETURNS boolean AS $$
    SELECT EXISTS (SELECT 1 FROM tqx_numera_p WHERE tqx_fecord = fecha AND tqx_numord = numero
                      AND tqx_pid = pg_backend_pid() AND tqx_marca = current_setting('dud2.numerador', true));
$$ LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp;

-- A terminal stores a previous offer only under a number the server handed to its connection: a
-- number it made up, or one handed to another terminal, is refused (the primary key refuses one
-- already stored). The installation's owner, which bypasses the policies, writes the exchange's
-- own rows (maturities, the demonstration) as before.
ALTER TABLE tqx_ordenes_p ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS numero_asignado ON tqx_ordenes_p;
CREATE POLICY numero_asignado ON tqx_ordenes_p AS RESTRICTIVE FOR INSERT
    WITH CHECK (fqx_numorp_asignado(tqx_numord, tqx_fecord));
