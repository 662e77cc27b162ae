-- Every order of the day carries what its modification asks for: an order entered without a
-- client is the house's own account (its client of the own-account sector "01", on that client's
-- default account, with the client's commission in the order's market and side), and every order
-- is valid for the day.
UPDATE tqx_ordenes SET tqx_codclc = (SELECT MIN(i.tqx_codcli) FROM tqx_inform_cli i
                                     WHERE i.tqx_codcas = tqx_ordenes.tqx_codcas AND i.tqx_codclb = '01')
    WHERE tqx_fecord = fqx_hoy() AND tqx_codclb IS NULL AND tqx_codclc IS NULL;

UPDATE tqx_ordenes SET tqx_codclb = '01',
                       tqx_ctacli = (SELECT c.tqx_ctacli FROM tqx_cuenta_cli c WHERE c.tqx_codcas = tqx_ordenes.tqx_codcas
                                     AND c.tqx_codcli = tqx_ordenes.tqx_codclc AND c.tqx_ctadef = 'S'),
                       tqx_ctacod = (SELECT c.tqx_ctacod FROM tqx_cuenta_cli c WHERE c.tqx_codcas = tqx_ordenes.tqx_codcas
                                     AND c.tqx_codcli = tqx_ordenes.tqx_codclc AND c.tqx_ctadef = 'S'),
                       tqx_ctatcu = (SELECT c.tqx_ctatcu FROM tqx_cuenta_cli c WHERE c.tqx_codcas = tqx_ordenes.tqx_codcas
                                     AND c.tqx_codcli = tqx_ordenes.tqx_codclc AND c.tqx_ctadef = 'S'),
                       tqx_comccb = (SELECT CASE WHEN tqx_ordenes.tqx_tipord = 'C' THEN m.tqx_comccc ELSE m.tqx_comccv END
                                     FROM tqx_comisi_cli m WHERE m.tqx_codcli = tqx_ordenes.tqx_codclc
                                     AND m.tqx_codmer = tqx_ordenes.tqx_codmer)
    WHERE tqx_fecord = fqx_hoy() AND tqx_codclb IS NULL AND tqx_codclc IS NOT NULL;

UPDATE tqx_ordenes SET tqx_fecven = fqx_hoy() WHERE tqx_fecord = fqx_hoy() AND tqx_fecven IS NULL;
