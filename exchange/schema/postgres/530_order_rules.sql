-- The order windows' calendar, T+0 hours and primary sales; the SQLite connection registers the
-- same functions with the same answers. A business day is a weekday that is not in tmv_d_feriados.

CREATE OR REPLACE FUNCTION fqx_es_dia_habil(dia date) RETURNS boolean AS $$
    SELECT EXTRACT(ISODOW FROM dia) <= 5
           AND NOT EXISTS (SELECT 1 FROM tmv_d_feriados
                           WHERE tmv_fecdia = EXTRACT(DAY FROM dia) AND tmv_fecmes = EXTRACT(MONTH FROM dia)
                             AND tmv_fecano = EXTRACT(YEAR FROM dia));
$$ LANGUAGE sql STABLE;

-- The day that many business days away from the date, stepping by paso (1 or -1); Null when
-- none is found within ten years.
CREATE OR REPLACE FUNCTION fqx_dias_habiles_desde(fecha date, cuantos integer, paso integer) RETURNS date AS $$
DECLARE
    dia date := fecha;
    hallados integer := 0;
    pasos integer := 0;
BEGIN
    WHILE hallados < cuantos LOOP
        IF pasos > 3660 THEN
            RETURN NULL;
        END IF;
        dia := dia + paso;
        pasos := pasos + 1;
        IF fqx_es_dia_habil(dia) THEN
            hallados := hallados + 1;
        END IF;
    END LOOP;
    RETURN dia;
END;
$$ LANGUAGE plpgsql STABLE;

-- The day n business days after the date (the date itself for none).
CREATE OR REPLACE FUNCTION fqx_fecha_liquidacion(fecha date, n integer) RETURNS date AS $$
BEGIN
    IF fecha IS NULL OR n IS NULL THEN
        RETURN NULL;
    END IF;
    IF n <= 0 THEN
        RETURN fecha;
    END IF;
    RETURN fqx_dias_habiles_desde(fecha, n, 1);
END;
$$ LANGUAGE plpgsql STABLE;

-- The calendar days from the date to the day n business days later; 0 for no days.
CREATE OR REPLACE FUNCTION fqx_dias_real(fecha date, n integer) RETURNS integer AS $$
    SELECT fqx_fecha_liquidacion(fecha, n) - fecha;
$$ LANGUAGE sql STABLE;

-- The settlement term of a primary issue: the business days after the negotiation date up to
-- the issue date; 0 when the issue date is not after it.
CREATE OR REPLACE FUNCTION fqx_calculos_f(negociacion date, emision date) RETURNS integer AS $$
BEGIN
    IF negociacion IS NULL OR emision IS NULL OR emision - negociacion > 3660 THEN
        RETURN NULL;
    END IF;
    RETURN (SELECT COUNT(*) FROM generate_series(negociacion + 1, emision, interval '1 day') AS d(dia)
            WHERE fqx_es_dia_habil(CAST(d.dia AS date)));
END;
$$ LANGUAGE plpgsql STABLE;

-- The latest business day from which an order of that term still settles before the maturity.
CREATE OR REPLACE FUNCTION fqx_calculos_v(vencimiento date, plazo integer) RETURNS date AS $$
BEGIN
    IF vencimiento IS NULL OR plazo IS NULL THEN
        RETURN NULL;
    END IF;
    RETURN fqx_dias_habiles_desde(vencimiento, GREATEST(plazo, 0) + 1, -1);
END;
$$ LANGUAGE plpgsql STABLE;

-- 1 before the day's T+0 cut-off (parameter "H0" as "HH:MM:SS"), else 0; no cut-off takes none.
CREATE OR REPLACE FUNCTION fqx_valida_ht() RETURNS integer AS $$
    SELECT COALESCE((SELECT CASE WHEN fqx_hora() < tqx_parca1 THEN 1 ELSE 0 END FROM tqx_parametros
                     WHERE tqx_parmer = 'O' AND tqx_tippar = 'H0' AND tqx_estado = 'A'
                       AND tqx_parca1 IS NOT NULL), 0);
$$ LANGUAGE sql STABLE;

-- The primary sell orders entered on the issue.
CREATE OR REPLACE FUNCTION fqx_cuenta_primario(valorx varchar) RETURNS integer AS $$
    SELECT CAST(COUNT(*) AS integer) FROM tqx_ordenes
    WHERE tqx_valorx = valorx AND tqx_tipord = 'V' AND tqx_codmer IN ('p', '1');
$$ LANGUAGE sql STABLE;
