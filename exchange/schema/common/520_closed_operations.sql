-- The operations the exchange closed, one row per operation, written by the matching server.
-- tqx_codccc / tqx_codccv are the buying and selling houses, tqx_subccc / tqx_subccv the houses
-- that entered each side (the house itself for a direct operation), with their agents
-- tqx_subacc / tqx_subacv; tqx_codmic / tqx_codmiv the users (agents) of each side and
-- tqx_codtcc / tqx_codtcv their clients. Repo operations carry their repo term (tqx_diaope) and
-- gross yield (tqx_renbto).
CREATE TABLE tqx_operaciones (
    tqx_numopc INTEGER NOT NULL,
    tqx_fecopc DATE NOT NULL,
    tqx_codmer VARCHAR(1) NOT NULL,
    tqx_modneg VARCHAR(1) NOT NULL,
    tqx_plaope INTEGER,
    tqx_diaope INTEGER,
    tqx_codtit VARCHAR(12) NOT NULL,
    tqx_cserie VARCHAR(8),
    tqx_valnox DECIMAL(18, 0),
    tqx_valnoy DECIMAL(18, 2),
    tqx_renbto DECIMAL(10, 4),
    tqx_precio DECIMAL(18, 6),
    tqx_codtcc VARCHAR(12),
    tqx_codtcv VARCHAR(12),
    tqx_codmic VARCHAR(4),
    tqx_codmiv VARCHAR(4),
    tqx_codccc VARCHAR(5) NOT NULL,
    tqx_codccv VARCHAR(5) NOT NULL,
    tqx_subccc VARCHAR(5) NOT NULL,
    tqx_subccv VARCHAR(5) NOT NULL,
    tqx_subacc VARCHAR(4),
    tqx_subacv VARCHAR(4),
    PRIMARY KEY (tqx_numopc, tqx_fecopc)
);

-- The closed operations as the terminal lists them: the market and modality as the system shows
-- them, and the won/lost column that the list itself fills.
CREATE VIEW vqx_cerradas AS
SELECT tqx_numopc,
       tqx_fecopc,
       CASE WHEN tqx_codmer IN ('p', '1') THEN 'P' WHEN tqx_codmer IN ('s', '2') THEN 'S' ELSE 'R' END AS tqx_merkav,
       CASE WHEN UPPER(tqx_modneg) = 'N' THEN 'NOR' WHEN UPPER(tqx_modneg) = 'R' THEN 'REM'
            WHEN tqx_modneg = 'P' THEN 'PCV' WHEN tqx_modneg = 'C' THEN 'CRU' ELSE tqx_modneg END AS tqx_modkav,
       tqx_plaope,
       tqx_diaope,
       tqx_codmer,
       tqx_codtit,
       tqx_cserie,
       tqx_valnox,
       tqx_valnoy,
       tqx_renbto,
       tqx_precio,
       tqx_codtcc,
       tqx_codtcv,
       tqx_codmic,
       tqx_codmiv,
       tqx_codccc,
       tqx_codccv,
       tqx_subccc,
       tqx_subccv,
       tqx_subacc,
       tqx_subacv,
       CAST(NULL AS VARCHAR(2)) AS tqx_ganper
FROM tqx_operaciones;
