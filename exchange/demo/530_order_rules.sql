-- What the order windows' field rules read: the hour up to which T+0 orders are taken and a later
-- amortisation of the auction issue OBLIT27B (the one within the usual terms is the day's:
-- day/535_amortisations.sql). The demonstration takes T+0 orders up to the day's last second, so
-- that its T+0 offers can be entered, modified and taken at whatever hour it runs.
INSERT INTO tqx_parametros (tqx_parmer, tqx_tippar, tqx_parnu1, tqx_parnu2, tqx_parca1, tqx_estado) VALUES
    ('O', 'H0', NULL, NULL, '23:59:59', 'A');

INSERT INTO tqx_amortizacion (tqx_codtit, tqx_cserie, tqx_fecpam, tqx_peramo) VALUES
    ('OBLIT27', 'B', '2027-06-15', '3');
