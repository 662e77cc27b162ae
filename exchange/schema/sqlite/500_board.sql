-- SQLite's upkeep of the operator's board (tqx_tablero_cv, see the portable script).

-- Inserting an issue and market here computes that issue's board rows again: SQLite has no
-- procedures, so the triggers on the orders call this view's INSTEAD OF trigger. The rows are
-- those of vqx_pares_cv, written out with the issue's filter inside the grouping: SQLite pushes a
-- filter down into the level windows but not into a grouped subquery, and through the view it
-- would compute the whole book again at every change.
CREATE VIEW vqx_tablero_emision AS
SELECT CAST(NULL AS VARCHAR(1)) AS tqx_codmer, CAST(NULL AS VARCHAR(29)) AS tqx_valorx WHERE 1 = 0;

CREATE TRIGGER vqx_tablero_emision_calcula INSTEAD OF INSERT ON vqx_tablero_emision
BEGIN
    DELETE FROM tqx_tablero_cv WHERE tqx_codmer = NEW.tqx_codmer AND tqx_valorx = NEW.tqx_valorx;
    INSERT INTO tqx_tablero_cv
    SELECT p.*,
           CASE WHEN p.tqx_canorv IS NULL THEN NULL ELSE (
               SELECT t.tqx_tipope FROM tqx_ordenes t
               WHERE t.tqx_estado = 'P' AND t.tqx_codmer = p.tqx_codmer AND t.tqx_valorx = p.tqx_valorx
                 AND t.tqx_precio = p.tqx_preciv
               ORDER BY t.tqx_fecord, t.tqx_hora, t.tqx_numord
               LIMIT 1) END AS tqx_tipopv,
           CASE WHEN p.tqx_canorc IS NULL THEN NULL ELSE (
               SELECT t.tqx_tipope FROM tqx_ordenes t
               WHERE t.tqx_estado = 'P' AND t.tqx_codmer = p.tqx_codmer AND t.tqx_valorx = p.tqx_valorx
                 AND t.tqx_precio = p.tqx_precic
               ORDER BY t.tqx_fecord, t.tqx_hora, t.tqx_numord
               LIMIT 1) END AS tqx_tipopc
    FROM (
    SELECT tqx_codmer,
           tqx_plaord,
           tqx_valorx,
           tqx_tn_ord,
           tqx_modneg,
           MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_canord END) AS tqx_canorc,
           MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_valnom END) AS tqx_valnoc,
           MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_monto END) AS tqx_montoc,
           MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_precio END) AS tqx_precic,
           MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_precio END) AS tqx_preciv,
           MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_monto END) AS tqx_montov,
           MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_valnom END) AS tqx_valnov,
           MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_canord END) AS tqx_canorv,
           MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_numord END) AS tqx_numorc,
           MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_fecord END) AS tqx_fecorc,
           MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_numord END) AS tqx_numorv,
           MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_fecord END) AS tqx_fecorv,
           MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_f_vent END) AS tqx_f_vent,
           MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_tasvig END) AS tqx_tasvig,
           MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_period END) AS tqx_period,
           CASE WHEN tqx_codmer IN ('p', '1') THEN 'P' ELSE 'S' END AS tqx_merkav,
           COALESCE(MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_t_indv END), MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_t_indv END)) AS tqx_t_indv,
           COALESCE(MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_no_mul END), MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_no_mul END)) AS tqx_no_mul,
           MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_ctapro END) AS tqx_ctaprc,
           MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_ctapro END) AS tqx_ctaprv,
           COALESCE(MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_rentax END), MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_rentax END)) AS tqx_rentax,
           COALESCE(MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_codsec END), MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_codsec END)) AS tqx_codsec,
           COALESCE(MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_codemi END), MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_codemi END)) AS tqx_codemi
    FROM vqx_niveles_cv
    WHERE tqx_codmer = NEW.tqx_codmer AND tqx_valorx = NEW.tqx_valorx
    GROUP BY tqx_codmer, tqx_plaord, tqx_valorx, tqx_tn_ord, tqx_modneg, tqx_rango
    ) p;
END;

-- Every change of an order recomputes the issue and market it leaves and the one it enters (the
-- same one, unless the change moves it); orders of the repo markets are not on this board.
CREATE TRIGGER tqx_ordenes_tablero_alta AFTER INSERT ON tqx_ordenes
WHEN NEW.tqx_codmer IN ('p', '1', 's', '2')
BEGIN
    INSERT INTO vqx_tablero_emision VALUES (NEW.tqx_codmer, NEW.tqx_valorx);
END;

CREATE TRIGGER tqx_ordenes_tablero_baja AFTER DELETE ON tqx_ordenes
WHEN OLD.tqx_codmer IN ('p', '1', 's', '2')
BEGIN
    INSERT INTO vqx_tablero_emision VALUES (OLD.tqx_codmer, OLD.tqx_valorx);
END;

CREATE TRIGGER tqx_ordenes_tablero_cambio AFTER UPDATE ON tqx_ordenes
BEGIN
    INSERT INTO vqx_tablero_emision SELECT OLD.tqx_codmer, OLD.tqx_valorx WHERE OLD.tqx_codmer IN ('p', '1', 's', '2');
    INSERT INTO vqx_tablero_emision SELECT NEW.tqx_codmer, NEW.tqx_valorx
    WHERE NEW.tqx_codmer IN ('p', '1', 's', '2')
      AND (NEW.tqx_codmer IS NOT OLD.tqx_codmer OR NEW.tqx_valorx IS NOT OLD.tqx_valorx);
END;
