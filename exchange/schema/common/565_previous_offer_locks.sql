-- The pending previous offers as the two previous-offer windows list them: every column of the
-- row with both marks and the lock, and the repo market's minimum and multiple of the issue.
CREATE VIEW vqx_orden_p_ar AS
SELECT p.tqx_numord, p.tqx_fecord, p.tqx_plaord, p.tqx_codmer, p.tqx_valorx, p.tqx_codsec, p.tqx_codemi,
       p.tqx_valnom, p.tqx_rendim, p.tqx_fecven, p.tqx_codclb, p.tqx_ctacli, p.tqx_ctacod, p.tqx_ctatcu,
       p.tqx_comccb, p.tqx_codclc, p.tqx_codmib, p.tqx_tipord, p.tqx_estado, p.tqx_codtit, p.tqx_cserie,
       p.tqx_modneg, p.tqx_rentax, p.tqx_tipblo, p.tqx_codmie, p.tqx_codcas, p.tqx_c_dclb, p.tqx_c_mccb,
       p.tqx_c_dclc, p.tqx_c_acli, p.tqx_c_acod, p.tqx_c_atcu, p.tqx_codacb, p.tqx_bander, p.tqx_bande2,
       p.tqx_t_indv, p.tqx_titref, p.tqx_tasvig, p.tqx_period, p.tqx_f_vent, p.tqx_tiptra, c.tqx_minneg,
       c.tqx_mulneg, p.tqx_ctapro, p.tqx_plaliq
FROM tqx_ordenes_p p
LEFT JOIN tqx_consolidado c ON c.tqx_codtit = p.tqx_codtit AND c.tqx_cserie = p.tqx_cserie
WHERE p.tqx_estado = 'P';
