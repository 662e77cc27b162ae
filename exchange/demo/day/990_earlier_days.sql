-- The close of the demonstration's earlier days: the demo's own offers and previous offers still
-- pending from an earlier day, valid for that day only, have expired ("V") and leave the book, so
-- that the lists show today's in their place. Whatever else those days hold (the operator's own
-- offers, what he withdrew or traded) stays as it is.
UPDATE tqx_ordenes SET tqx_estado = 'V'
    WHERE tqx_estado = 'P' AND tqx_fecord < fqx_hoy() AND tqx_fecord IN (SELECT d.tqx_fecha FROM tqx_demo_dia d)
      AND tqx_numord IN (SELECT t.tqx_numord FROM tqx_ordenes t WHERE t.tqx_fecord = fqx_hoy());
UPDATE tqx_ordenes_p SET tqx_estado = 'V'
    WHERE tqx_estado = 'P' AND tqx_fecord < fqx_hoy() AND tqx_fecord IN (SELECT d.tqx_fecha FROM tqx_demo_dia d)
      AND tqx_numord IN (SELECT t.tqx_numord FROM tqx_ordenes_p t WHERE t.tqx_fecord = fqx_hoy());
