-- What the order windows' field rules read besides the issue itself: the amortisation schedule
-- of each issue (one row per payment; tqx_peramo the payment's period code, where "5" and an
-- empty code are no amortisation) and, over it, the multiples and minimums of the primary and
-- secondary markets, before and after an amortisation. An issue without payments has one row
-- with an empty payment.
CREATE TABLE tqx_amortizacion (
    tqx_codtit VARCHAR(16) NOT NULL,
    tqx_cserie VARCHAR(13) NOT NULL,
    tqx_fecpam DATE NOT NULL,
    tqx_peramo VARCHAR(2),
    PRIMARY KEY (tqx_codtit, tqx_cserie, tqx_fecpam),
    FOREIGN KEY (tqx_codtit, tqx_cserie) REFERENCES tqx_emisiones (tqx_codtit, tqx_cserie)
);

CREATE VIEW vqx_multiplo2 AS
    SELECT c.tqx_codtit, c.tqx_cserie, c.tqx_mulkav, c.tqx_minkav, c.tqx_mulamo, c.tqx_minamo, a.tqx_fecpam,
           a.tqx_peramo
    FROM tqx_consolidado c
    LEFT JOIN tqx_amortizacion a ON a.tqx_codtit = c.tqx_codtit AND a.tqx_cserie = c.tqx_cserie;
