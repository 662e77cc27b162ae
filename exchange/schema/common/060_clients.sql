-- The houses' clients as the order windows and the client-account picker read them: the economic
-- sectors, the markets, and per client its sector, its accounts and its commissions per market.

-- Economic sectors. tmv_clidir "S": the sector's clients may deal after the first trading session
-- of the repo market. "03" is a sector of the exchange's own that no client lookup offers.
CREATE TABLE tmv_clientes (
    tmv_codcli VARCHAR(2) NOT NULL PRIMARY KEY,
    tmv_nomcli VARCHAR(60) NOT NULL,
    tmv_clidir VARCHAR(1)
);

-- The market codes of the client information: "1", "2", "p", "s", "r".
CREATE TABLE tmv_tipo_merca (
    tmv_codmer VARCHAR(1) NOT NULL PRIMARY KEY,
    tmv_nommer VARCHAR(40) NOT NULL
);

-- One row per client of a house; the code's first two characters are the house's.
CREATE TABLE tqx_inform_cli (
    tqx_codcas VARCHAR(5) NOT NULL REFERENCES tmv_casas (tmv_codcas),
    tqx_codcli VARCHAR(6) NOT NULL,
    tqx_codclb VARCHAR(2) NOT NULL,
    PRIMARY KEY (tqx_codcas, tqx_codcli)
);

-- The client's buy (tqx_comccc) and sell (tqx_comccv) commission in one market.
CREATE TABLE tqx_comisi_cli (
    tqx_codcli VARCHAR(6) NOT NULL,
    tqx_codmer VARCHAR(1) NOT NULL REFERENCES tmv_tipo_merca (tmv_codmer),
    tqx_comccc DECIMAL(12, 6),
    tqx_comccv DECIMAL(12, 6),
    PRIMARY KEY (tqx_codcli, tqx_codmer)
);

-- The client's depository accounts: client part (the house code or a fund code, at most four
-- digits), correlative, two-digit type; tqx_ctadef "S" the default account. An account belongs
-- to one client of the house.
CREATE TABLE tqx_cuenta_cli (
    tqx_codcas VARCHAR(5) NOT NULL REFERENCES tmv_casas (tmv_codcas),
    tqx_codcli VARCHAR(6) NOT NULL,
    tqx_ctacli VARCHAR(4) NOT NULL,
    tqx_ctacod INTEGER NOT NULL,
    tqx_ctatcu VARCHAR(2) NOT NULL,
    tqx_ctadef VARCHAR(1) NOT NULL,
    PRIMARY KEY (tqx_codcas, tqx_ctacli, tqx_ctacod)
);
CREATE INDEX tqx_cuenta_cli_cliente ON tqx_cuenta_cli (tqx_codcas, tqx_codcli);

-- One row per client, account and market: a client saved by the client administration serves
-- the order windows at once, with no copy to keep in step.
CREATE VIEW vqx_inform_cli (tqx_codcas, tqx_codcli, tqx_codclb, tqx_codmer, tqx_comccc, tqx_comccv, tqx_ctacli,
                            tqx_ctacod, tqx_ctatcu, tqx_ctadef) AS
    SELECT i.tqx_codcas, i.tqx_codcli, i.tqx_codclb, m.tqx_codmer, m.tqx_comccc, m.tqx_comccv, a.tqx_ctacli,
           a.tqx_ctacod, a.tqx_ctatcu, a.tqx_ctadef
    FROM tqx_inform_cli i
    JOIN tqx_cuenta_cli a ON a.tqx_codcas = i.tqx_codcas AND a.tqx_codcli = i.tqx_codcli
    JOIN tqx_comisi_cli m ON m.tqx_codcli = i.tqx_codcli;
