-- The houses (brokerage firms) and what their users are enabled for.

-- tmv_tipope: "L" local operator, anything else remote. tmv_ctacli/ctacod/ctatcu: the house's own
-- account (client part, correlative, type). tmv_parkav: "S" offers administered per house, "N" per user.
-- tmv_codtin: the kind of house, "C" a broker house; tmv_estado: "S" in force.
CREATE TABLE tmv_casas (
    tmv_codcas VARCHAR(5) NOT NULL PRIMARY KEY,
    tmv_nomcor VARCHAR(20) NOT NULL,
    tmv_nomcas VARCHAR(100) NOT NULL,
    tmv_tipope VARCHAR(1) NOT NULL,
    tmv_ctacli VARCHAR(20),
    tmv_ctacod INTEGER,
    tmv_ctatcu VARCHAR(5),
    tmv_parkav VARCHAR(1),
    tmv_codtin VARCHAR(1) DEFAULT 'C',
    tmv_estado VARCHAR(1) DEFAULT 'S'
);

-- "S"/"N" enablements of a user in a house: foreign issues for the house and for the agent,
-- repos with shares, AFP and fund clients, guarantee to operate in force.
CREATE TABLE tqx_habil_tiex (
    tqx_codcas VARCHAR(5) NOT NULL REFERENCES tmv_casas (tmv_codcas),
    tqx_codusu VARCHAR(20) NOT NULL,
    tqx_codacb VARCHAR(10),
    tqx_titex1 VARCHAR(1),
    tqx_titex2 VARCHAR(1),
    tqx_repacc VARCHAR(1),
    tqx_negafp VARCHAR(1),
    tqx_opegar VARCHAR(1),
    PRIMARY KEY (tqx_codcas, tqx_codusu)
);
CREATE INDEX tqx_habil_tiex_agente ON tqx_habil_tiex (tqx_codcas, tqx_codacb);
