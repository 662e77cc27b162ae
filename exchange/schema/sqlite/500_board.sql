-- SQLite's upkeep of the operator's board (tqx_tablero_cv, see the portable script).

-- Inserting an issue and market here computes that issue's board rows again: SQLite has no
-- procedures, so the triggers on the orders call this view's INSTEAD OF trigger. SQLite pushes the
-- issue's filter down through vqx_pares_cv's windows, so only that issue's orders are read.
DROP VIEW IF EXISTS vqx_tablero_emision;
CREATE VIEW vqx_tablero_emision AS
SELECT CAST(NULL AS VARCHAR(1)) AS tqx_codmer, CAST(NULL AS VARCHAR(29)) AS tqx_valorx WHERE 1 = 0;

CREATE TRIGGER vqx_tablero_emision_calcula INSTEAD OF INSERT ON vqx_tablero_emision
BEGIN
    DELETE FROM tqx_tablero_cv WHERE tqx_codmer = NEW.tqx_codmer AND tqx_valorx = NEW.tqx_valorx;
    INSERT INTO tqx_tablero_cv
    SELECT * FROM vqx_pares_cv WHERE tqx_codmer = NEW.tqx_codmer AND tqx_valorx = NEW.tqx_valorx;
END;

-- Every change of an order recomputes the issue and market it leaves and the one it enters (the
-- same one, unless the change moves it); orders of the repo markets are not on this board.
DROP TRIGGER IF EXISTS tqx_ordenes_tablero_alta;
CREATE TRIGGER tqx_ordenes_tablero_alta AFTER INSERT ON tqx_ordenes
WHEN NEW.tqx_codmer IN ('p', '1', 's', '2')
BEGIN
    INSERT INTO vqx_tablero_emision VALUES (NEW.tqx_codmer, NEW.tqx_valorx);
END;

DROP TRIGGER IF EXISTS tqx_ordenes_tablero_baja;
CREATE TRIGGER tqx_ordenes_tablero_baja AFTER DELETE ON tqx_ordenes
WHEN OLD.tqx_codmer IN ('p', '1', 's', '2')
BEGIN
    INSERT INTO vqx_tablero_emision VALUES (OLD.tqx_codmer, OLD.tqx_valorx);
END;

DROP TRIGGER IF EXISTS tqx_ordenes_tablero_cambio;
CREATE TRIGGER tqx_ordenes_tablero_cambio AFTER UPDATE ON tqx_ordenes
BEGIN
    INSERT INTO vqx_tablero_emision SELECT OLD.tqx_codmer, OLD.tqx_valorx WHERE OLD.tqx_codmer IN ('p', '1', 's', '2');
    INSERT INTO vqx_tablero_emision SELECT NEW.tqx_codmer, NEW.tqx_valorx
    WHERE NEW.tqx_codmer IN ('p', '1', 's', '2')
      AND (NEW.tqx_codmer IS NOT OLD.tqx_codmer OR NEW.tqx_valorx IS NOT OLD.tqx_valorx);
END;
