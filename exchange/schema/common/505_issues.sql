-- The listed issues: the issue table and its view, the consolidated information the markets trade
-- an issue with, the issues the administrator blocked, the interest periods, and the detail of an
-- order's issue as the issue detail window reads it. An issue is keyed by its title code and
-- series; the key the windows and the orders carry is the two written one after the other
-- (16 + 13 characters).

-- tmv_codtpe: the period's code as digits without leading zeros ("0" no payments, "3" every
-- three months), so that the code a list shows by its number is the code stored.
CREATE TABLE tmv_tpo_period (
    tmv_codtpe VARCHAR(2) NOT NULL PRIMARY KEY,
    tmv_destpe VARCHAR(60)
);

-- One row per issue. tqx_tipren "F" fixed income, "V" shares; tqx_coloca "I" foreign issue,
-- "N" national; tqx_codcat the share category; tqx_modneg the modality the issue is placed in
-- ("N" normal, "R" auction, "P" agreed price, "C" cross) by the house tqx_colcas on tqx_f_colo;
-- tqx_f_emis the issue date; tqx_f_vent the maturity (none for shares and for issues of individual titles);
-- tqx_precio the base price; tqx_tiptas the rate type ("D" discounted: no rate or period);
-- tqx_tipano the year basis (1 or 2); tqx_peramo the amortisation period; tqx_estado "A" active.
CREATE TABLE tqx_emisiones (
    tqx_codtit VARCHAR(16) NOT NULL,
    tqx_cserie VARCHAR(13) NOT NULL,
    tqx_tiptit VARCHAR(3),
    tqx_codemi INTEGER REFERENCES tmv_emisores (tmv_codemi),
    tqx_coloca VARCHAR(1),
    tqx_tipren VARCHAR(1) NOT NULL,
    tqx_codcat VARCHAR(3),
    tqx_modneg VARCHAR(1),
    tqx_colcas VARCHAR(5),
    tqx_f_emis DATE,
    tqx_f_colo DATE,
    tqx_f_vent DATE,
    tqx_precio DECIMAL(18, 6),
    tqx_dispob DECIMAL(18, 2),
    tqx_no_tit INTEGER,
    tqx_tiptas VARCHAR(1),
    tqx_tipano INTEGER,
    tqx_peramo VARCHAR(2),
    tqx_especi VARCHAR(1),
    tqx_estado VARCHAR(1) NOT NULL,
    PRIMARY KEY (tqx_codtit, tqx_cserie)
);

CREATE VIEW vqx_tit_esp AS
    SELECT tqx_codtit, tqx_cserie, tqx_tiptit, tqx_codemi, tqx_coloca, tqx_tipren, tqx_codcat, tqx_modneg,
           tqx_colcas, tqx_f_emis, tqx_f_colo, tqx_f_vent, tqx_precio, tqx_dispob, tqx_no_tit, tqx_tiptas,
           tqx_tipano, tqx_peramo, tqx_especi, tqx_estado
    FROM tqx_emisiones;

-- What the markets trade an issue with: the repo market's minimum and multiple (tqx_minneg,
-- tqx_mulneg), the primary and secondary markets' (tqx_minkav, tqx_mulkav) and those after an
-- amortisation (tqx_minamo, tqx_mulamo), the reference price, the current rate and interest period
-- and the next amortisation date.
CREATE TABLE tqx_consolidado (
    tqx_codtit VARCHAR(16) NOT NULL,
    tqx_cserie VARCHAR(13) NOT NULL,
    tqx_minneg DECIMAL(18, 2),
    tqx_mulneg DECIMAL(18, 6),
    tqx_minkav DECIMAL(18, 2),
    tqx_mulkav DECIMAL(18, 6),
    tqx_minamo DECIMAL(18, 2),
    tqx_mulamo DECIMAL(18, 6),
    tqx_prcref DECIMAL(18, 6),
    tqx_tasvig DECIMAL(10, 6),
    tqx_period VARCHAR(2),
    tqx_fecpam DATE,
    PRIMARY KEY (tqx_codtit, tqx_cserie),
    FOREIGN KEY (tqx_codtit, tqx_cserie) REFERENCES tqx_emisiones (tqx_codtit, tqx_cserie)
);

-- The consolidated information of the repo market.
CREATE VIEW vqx_consolinfo AS
    SELECT e.tqx_codtit, e.tqx_cserie, c.tqx_minneg, c.tqx_mulneg, e.tqx_f_vent, c.tqx_tasvig, c.tqx_period,
           c.tqx_fecpam, e.tqx_tipren AS tqx_rentax, e.tqx_tiptas
    FROM tqx_emisiones e JOIN tqx_consolidado c ON c.tqx_codtit = e.tqx_codtit AND c.tqx_cserie = e.tqx_cserie;

-- The consolidated information of the primary and secondary markets.
CREATE VIEW vqx_consolinf2 AS
    SELECT e.tqx_codtit, e.tqx_cserie, c.tqx_minkav, c.tqx_mulkav, c.tqx_minamo, c.tqx_mulamo, e.tqx_f_vent,
           c.tqx_tasvig, c.tqx_period, c.tqx_fecpam, e.tqx_tipren AS tqx_rentax, c.tqx_prcref, e.tqx_precio,
           e.tqx_tiptas
    FROM tqx_emisiones e JOIN tqx_consolidado c ON c.tqx_codtit = e.tqx_codtit AND c.tqx_cserie = e.tqx_cserie;

-- The issues the administrator blocked; tqx_valorx is the issue's key, kept equal to the title
-- code followed by the series.
CREATE TABLE tqx_emision_blq (
    tqx_codtit VARCHAR(16) NOT NULL,
    tqx_cserie VARCHAR(13) NOT NULL,
    tqx_valorx VARCHAR(29) NOT NULL,
    tqx_fecblq DATE,
    PRIMARY KEY (tqx_codtit, tqx_cserie),
    CHECK (tqx_valorx = tqx_codtit || tqx_cserie)
);

-- The issue of each order of the primary and secondary markets, with the characteristics of the
-- order's individual title where it is one (its maturity, rate and period), else the issue's.
CREATE VIEW vqx_detalle_mo AS
    SELECT o.tqx_numord, o.tqx_fecord, o.tqx_codmer, o.tqx_modneg, o.tqx_tipord, o.tqx_plaord, o.tqx_precio,
           o.tqx_valorx, o.tqx_tn_ord, o.tqx_t_indv, o.tqx_conamo,
           CASE WHEN o.tqx_t_indv = 1 THEN o.tqx_f_vent ELSE e.tqx_f_vent END AS tqx_f_vent,
           CASE WHEN o.tqx_t_indv = 1 THEN o.tqx_tasvig ELSE c.tqx_tasvig END AS tqx_tasvig,
           CASE WHEN o.tqx_t_indv = 1 THEN o.tqx_period ELSE c.tqx_period END AS tqx_period,
           e.tqx_tiptas, c.tqx_minkav AS tqx_minneg, c.tqx_mulkav AS tqx_mulneg, c.tqx_fecpam,
           e.tqx_tipren AS tqx_rentax, c.tqx_prcref, e.tqx_precio AS tqx_prcbas
    FROM tqx_ordenes o
    JOIN tqx_emisiones e ON e.tqx_codtit || e.tqx_cserie = o.tqx_valorx
    LEFT JOIN tqx_consolidado c ON c.tqx_codtit = e.tqx_codtit AND c.tqx_cserie = e.tqx_cserie
    WHERE o.tqx_codmer IN ('p', '1', 's', '2');

-- The same for the repo orders; the term is the repo's.
CREATE VIEW vqx_detalle_mr AS
    SELECT o.tqx_numord, o.tqx_fecord, o.tqx_codmer, o.tqx_modneg, o.tqx_tipord, o.tqx_plarep AS tqx_plaord,
           o.tqx_rendim, o.tqx_valorx, o.tqx_t_indv,
           CASE WHEN o.tqx_t_indv = 1 THEN o.tqx_f_vent ELSE e.tqx_f_vent END AS tqx_f_vent,
           CASE WHEN o.tqx_t_indv = 1 THEN o.tqx_tasvig ELSE c.tqx_tasvig END AS tqx_tasvig,
           CASE WHEN o.tqx_t_indv = 1 THEN o.tqx_period ELSE c.tqx_period END AS tqx_period,
           e.tqx_tiptas, c.tqx_minneg, c.tqx_mulneg, c.tqx_fecpam, e.tqx_tipren AS tqx_rentax
    FROM tqx_ordenes o
    JOIN tqx_emisiones e ON e.tqx_codtit || e.tqx_cserie = o.tqx_valorx
    LEFT JOIN tqx_consolidado c ON c.tqx_codtit = e.tqx_codtit AND c.tqx_cserie = e.tqx_cserie
    WHERE o.tqx_codmer IN ('r', 'R');
