-- The offers behind one price level of the board, as the offer book detail, the offer
-- administration and the agreed-price deals read them: one row per order of the family that is
-- still open. A traded or withdrawn order leaves these lists at their next reload; an
-- agreed-price sale its counterpart rejected stays, shown as rejected.

-- What an order carries beyond the board's needs: the user who owns it, the issue's minimum and
-- multiple at entry, the client's account and commission, the buyer's house client of a crossed
-- order, the validity, the title code and series apart, and the reference title and number of an
-- international operation.
ALTER TABLE tqx_ordenes ADD COLUMN tqx_codmie VARCHAR(21);
ALTER TABLE tqx_ordenes ADD COLUMN tqx_minneg DECIMAL(18, 2);
ALTER TABLE tqx_ordenes ADD COLUMN tqx_mulneg DECIMAL(18, 6);
ALTER TABLE tqx_ordenes ADD COLUMN tqx_ctacli VARCHAR(5);
ALTER TABLE tqx_ordenes ADD COLUMN tqx_ctacod INTEGER;
ALTER TABLE tqx_ordenes ADD COLUMN tqx_ctatcu VARCHAR(3);
ALTER TABLE tqx_ordenes ADD COLUMN tqx_comccb DECIMAL(12, 6);
ALTER TABLE tqx_ordenes ADD COLUMN tqx_codclc VARCHAR(7);
ALTER TABLE tqx_ordenes ADD COLUMN tqx_fecven DATE;
ALTER TABLE tqx_ordenes ADD COLUMN tqx_codtit VARCHAR(16);
ALTER TABLE tqx_ordenes ADD COLUMN tqx_cserie VARCHAR(13);
ALTER TABLE tqx_ordenes ADD COLUMN tqx_op_int INTEGER DEFAULT 0;
ALTER TABLE tqx_ordenes ADD COLUMN tqx_numref VARCHAR(11);
ALTER TABLE tqx_ordenes ADD COLUMN tqx_titref VARCHAR(11);

-- The primary and secondary markets. tqx_valnox: the shares of a share order; tqx_valnoy: the
-- amount in money; tqx_valnop, tqx_valnod: the nominal value; tqx_codccm: the offering house;
-- tqx_bander: the mark of the offer lists, never set here; tqx_merkav: the market as the board
-- shows it; tqx_tiptas: the issue's rate type, by which an individual-title list narrows.
CREATE VIEW vqx_orden_ao AS
SELECT o.tqx_numord, o.tqx_fecord, o.tqx_hora, o.tqx_estado, o.tqx_codmer, o.tqx_modneg, o.tqx_tipord, o.tqx_valorx,
       o.tqx_codemi, o.tqx_rentax, o.tqx_codsec, o.tqx_plaord, o.tqx_tn_ord, o.tqx_valnom,
       CASE WHEN o.tqx_codmer IN ('1', '2') THEN o.tqx_valnom END AS tqx_valnox,
       o.tqx_monto AS tqx_valnoy, o.tqx_precio, o.tqx_codacb, o.tqx_codmie, o.tqx_codclb, o.tqx_ctacli, o.tqx_ctacod,
       o.tqx_ctatcu, o.tqx_comccb, o.tqx_codclc, o.tqx_fecven, o.tqx_codtit, o.tqx_cserie,
       o.tqx_valnom AS tqx_valnop, o.tqx_valnom AS tqx_valnod, o.tqx_codcas AS tqx_codccm, 0 AS tqx_bander,
       o.tqx_no_mul, o.tqx_conamo, o.tqx_op_esp, o.tqx_f_vent, o.tqx_codccp,
       CASE WHEN o.tqx_codmer IN ('p', '1') THEN 'P' ELSE 'S' END AS tqx_merkav,
       o.tqx_t_indv, o.tqx_titref, o.tqx_ctapro, o.tqx_op_int, o.tqx_numref, o.tqx_tasvig, o.tqx_period,
       o.tqx_minneg, o.tqx_mulneg, e.tqx_tiptas
FROM tqx_ordenes o
LEFT JOIN tqx_emisiones e ON e.tqx_codtit = o.tqx_codtit AND e.tqx_cserie = o.tqx_cserie
WHERE o.tqx_codmer IN ('p', '1', 's', '2') AND o.tqx_estado IN ('P', 'R');

-- The repo market, its pending orders: tqx_plaord is the repo term, tqx_valnom the amount.
CREATE VIEW vqx_orden_ar AS
SELECT o.tqx_numord, o.tqx_fecord, o.tqx_hora, o.tqx_estado, o.tqx_codmer, o.tqx_modneg, o.tqx_tipord, o.tqx_valorx,
       o.tqx_codemi, o.tqx_rentax, o.tqx_codsec, o.tqx_plarep AS tqx_plaord, o.tqx_plaliq, o.tqx_monto AS tqx_valnom,
       o.tqx_rendim, o.tqx_codacb, o.tqx_codmie, o.tqx_codclb, o.tqx_ctacli, o.tqx_ctacod, o.tqx_ctatcu,
       o.tqx_comccb, o.tqx_codclc, o.tqx_fecven, o.tqx_codtit, o.tqx_cserie, o.tqx_monto AS tqx_valnop,
       o.tqx_monto AS tqx_valnod, o.tqx_codcas AS tqx_codccm, 0 AS tqx_bander, o.tqx_t_indv, o.tqx_titref,
       o.tqx_ctapro, o.tqx_tasvig, o.tqx_period, o.tqx_minneg, o.tqx_mulneg, o.tqx_f_vent
FROM tqx_ordenes o
WHERE o.tqx_codmer IN ('r', 'R') AND o.tqx_estado = 'P';
