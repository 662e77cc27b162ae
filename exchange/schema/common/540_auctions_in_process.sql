-- The auctions once they went to auction: the house's marks to partition or bid, the one auction
-- the exchange works now, and the partitions the houses entered.

-- The selecting agent (the list's "AM") and the two offers behind the auction.
ALTER TABLE tqx_subastas ADD COLUMN tqx_codacm VARCHAR(4);
ALTER TABLE tqx_subastas ADD COLUMN tqx_numorc INTEGER;
ALTER TABLE tqx_subastas ADD COLUMN tqx_fecorc DATE;
ALTER TABLE tqx_subastas ADD COLUMN tqx_numorv INTEGER;
ALTER TABLE tqx_subastas ADD COLUMN tqx_fecorv DATE;

-- One row per house that selected an auction: tqx_bander for partition, tqx_bande2 for bidding
-- (-1 selected, 0 not).
CREATE TABLE tqx_subasta_marcas (
    tqx_numsub INTEGER NOT NULL,
    tqx_fecsub DATE NOT NULL,
    tqx_codcas VARCHAR(5) NOT NULL,
    tqx_bander INTEGER DEFAULT 0 NOT NULL,
    tqx_bande2 INTEGER DEFAULT 0 NOT NULL,
    PRIMARY KEY (tqx_numsub, tqx_fecsub, tqx_codcas)
);

-- The auction in process: its state 1 to 6, the partition (tqx_partir 1) or position under way,
-- the amounts and positions so far, the bidding direction (1 up, 0 down), who selected it
-- (tqx_codccm, tqx_codmim), who holds the initial and the last position, and the sub-houses of
-- the two sides.
CREATE TABLE tqx_subasta_proceso (
    tqx_numsub INTEGER NOT NULL,
    tqx_fecsub DATE NOT NULL,
    tqx_estado INTEGER,
    tqx_partio INTEGER,
    tqx_partir INTEGER,
    tqx_monpar DECIMAL(18, 2),
    tqx_monacu DECIMAL(18, 2),
    tqx_monnue DECIMAL(18, 2),
    tqx_posini DECIMAL(18, 6),
    tqx_posult DECIMAL(18, 6),
    tqx_phacia INTEGER,
    tqx_codcca VARCHAR(5),
    tqx_codccp VARCHAR(5),
    tqx_codccm VARCHAR(5),
    tqx_codmim VARCHAR(20),
    tqx_codmia VARCHAR(20),
    tqx_codmip VARCHAR(20),
    tqx_numpar INTEGER,
    tqx_numpuj INTEGER,
    tqx_subccc VARCHAR(5),
    tqx_subccv VARCHAR(5),
    PRIMARY KEY (tqx_numsub, tqx_fecsub)
);

-- The partitions and initial positions the houses entered, per auction.
CREATE TABLE tqx_particiones (
    tqx_numsub INTEGER NOT NULL,
    tqx_fecsub DATE NOT NULL,
    tqx_numpar INTEGER NOT NULL,
    tqx_codcas VARCHAR(5) NOT NULL,
    tqx_monpar DECIMAL(18, 2),
    tqx_posici DECIMAL(18, 6),
    PRIMARY KEY (tqx_numsub, tqx_fecsub, tqx_numpar)
);

-- The auctions of the primary and secondary markets past their announcement, in the order the
-- auction list reads them (the house's part, the marks and the agents' operator types are added
-- by the list's query). tqx_valnom is the operation's amount: shares in the share markets.
CREATE VIEW vqx_subasta_o AS
SELECT tqx_numsub,
       CASE WHEN tqx_codmer IN ('p', '1') THEN 'P' ELSE 'S' END AS tqx_merkav,
       tqx_plaord, tqx_tn_sub, tqx_valorx, tqx_valnox, tqx_valnoy, tqx_precio,
       tqx_codacc, tqx_codacv, tqx_codccc, tqx_codccv,
       NULLIF(tqx_tasvig, 0) AS tqx_tasvig,
       NULLIF(tqx_period, 0) AS tqx_period,
       tqx_f_vent,
       NULLIF(tqx_minneg, 0) AS tqx_minneg,
       NULLIF(tqx_mulneg, 0) AS tqx_mulneg,
       tqx_codmer, tqx_modneg, tqx_codacm, tqx_fecsub, tqx_codtit, tqx_cserie,
       tqx_numorc, tqx_fecorc, tqx_numorv, tqx_fecorv,
       COALESCE(tqx_t_indv, 0) AS tqx_t_indv,
       tqx_conamo, tqx_no_mul,
       CASE WHEN tqx_codmer IN ('1', '2') THEN tqx_valnox ELSE tqx_valnoy END AS tqx_valnom,
       tqx_estado,
       COALESCE(tqx_ctapro, 0) AS tqx_ctapro
FROM tqx_subastas
WHERE tqx_estado <> 'P' AND tqx_codmer IN ('p', '1', 's', '2');

-- The same for the repo market, both sessions (the list picks its session's market code).
CREATE VIEW vqx_subasta_r AS
SELECT tqx_numsub, tqx_codmer, tqx_plaord, tqx_valorx,
       tqx_valnoy AS tqx_valnom,
       tqx_rendim, tqx_codacc, tqx_codacv, tqx_codccc, tqx_codccv,
       NULLIF(tqx_tasvig, 0) AS tqx_tasvig,
       NULLIF(tqx_period, 0) AS tqx_period,
       tqx_f_vent,
       NULLIF(tqx_minneg, 0) AS tqx_minneg,
       NULLIF(tqx_mulneg, 0) AS tqx_mulneg,
       tqx_modneg, tqx_codacm, tqx_fecsub, tqx_codtit, tqx_cserie,
       tqx_numorc, tqx_fecorc, tqx_numorv, tqx_fecorv,
       COALESCE(tqx_t_indv, 0) AS tqx_t_indv,
       tqx_estado,
       COALESCE(tqx_ctapro, 0) AS tqx_ctapro,
       tqx_plaliq
FROM tqx_subastas
WHERE tqx_estado <> 'P' AND tqx_codmer IN ('r', 'R');

-- The auction in process of the primary and secondary markets.
CREATE VIEW vqx_estado_o AS
SELECT s.tqx_numsub, s.tqx_fecsub, s.tqx_plaord, s.tqx_valorx,
       CASE WHEN s.tqx_codmer IN ('1', '2') THEN s.tqx_valnox ELSE s.tqx_valnoy END AS tqx_valnom,
       s.tqx_precio, s.tqx_codtit, s.tqx_cserie, p.tqx_subccc, p.tqx_subccv, s.tqx_codmer, s.tqx_modneg,
       s.tqx_t_indv, s.tqx_no_mul, s.tqx_conamo, s.tqx_tn_sub, p.tqx_partio, p.tqx_monpar, p.tqx_monacu,
       p.tqx_monnue, p.tqx_posini, p.tqx_posult, p.tqx_phacia, p.tqx_estado, s.tqx_codccc, s.tqx_codccv,
       p.tqx_codcca, p.tqx_codccp, p.tqx_codccm, p.tqx_codmim, p.tqx_codmia, p.tqx_codmip, p.tqx_numpar,
       p.tqx_numpuj, s.tqx_mulneg, s.tqx_minneg, p.tqx_partir
FROM tqx_subasta_proceso p
JOIN tqx_subastas s ON s.tqx_numsub = p.tqx_numsub AND s.tqx_fecsub = p.tqx_fecsub
WHERE s.tqx_codmer IN ('p', '1', 's', '2');

-- The auction in process of the repo market, both sessions.
CREATE VIEW vqx_estado_r AS
SELECT s.tqx_numsub, s.tqx_fecsub, s.tqx_plaord, s.tqx_valorx, s.tqx_valnoy AS tqx_valnom, s.tqx_rendim,
       s.tqx_codtit, s.tqx_cserie, p.tqx_subccc, p.tqx_subccv, s.tqx_codmer, s.tqx_modneg, s.tqx_t_indv,
       p.tqx_partio, p.tqx_monpar, p.tqx_monacu, p.tqx_monnue, p.tqx_posini, p.tqx_posult, p.tqx_phacia,
       p.tqx_estado, s.tqx_codccc, s.tqx_codccv, p.tqx_codcca, p.tqx_codccp, p.tqx_codccm, p.tqx_codmim,
       p.tqx_codmia, p.tqx_codmip, p.tqx_numpar, p.tqx_numpuj, s.tqx_mulneg, s.tqx_minneg, p.tqx_partir,
       s.tqx_plaliq
FROM tqx_subasta_proceso p
JOIN tqx_subastas s ON s.tqx_numsub = p.tqx_numsub AND s.tqx_fecsub = p.tqx_fecsub
WHERE s.tqx_codmer IN ('r', 'R');
