-- The previous-offer windows read their list and write only marks, locks and the deletion state
-- (the updates of tqx_ordenes_p are granted with the repo order window's).
GRANT SELECT ON vqx_orden_p_ar TO {account};
GRANT UPDATE ON tqx_ordenes_p TO {account};
