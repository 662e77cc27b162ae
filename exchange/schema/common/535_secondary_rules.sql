-- What the secondary market's field rules read besides the primary's: the individual titles of
-- the issues dealt title by title (each with its own maturity, current rate and interest
-- period), the price band each issue may be dealt in, and the amortisation dates as the repo
-- market reads them.
CREATE TABLE tmv_tit_ind (
    tmv_codtit VARCHAR(16) NOT NULL,
    tmv_cserie VARCHAR(13) NOT NULL,
    tmv_numtit VARCHAR(11) NOT NULL,
    tmv_fecven DATE,
    tmv_tasvig DECIMAL(10, 6),
    tmv_period VARCHAR(2),
    PRIMARY KEY (tmv_codtit, tmv_cserie, tmv_numtit),
    FOREIGN KEY (tmv_codtit, tmv_cserie) REFERENCES tqx_emisiones (tqx_codtit, tqx_cserie)
);

-- The lowest and highest price an issue may be dealt at in the secondary market.
CREATE TABLE tqx_banda_precios (
    tqx_codtit VARCHAR(16) NOT NULL,
    tqx_cserie VARCHAR(13) NOT NULL,
    tqx_prcini DECIMAL(18, 6),
    tqx_prcfin DECIMAL(18, 6),
    PRIMARY KEY (tqx_codtit, tqx_cserie),
    FOREIGN KEY (tqx_codtit, tqx_cserie) REFERENCES tqx_emisiones (tqx_codtit, tqx_cserie)
);

CREATE VIEW vqx_precios AS
    SELECT tqx_codtit, tqx_cserie, tqx_prcini, tqx_prcfin FROM tqx_banda_precios;

CREATE VIEW vqx_amortiza AS
    SELECT tqx_codtit, tqx_cserie, tqx_fecpam, tqx_peramo FROM tqx_amortizacion;
