-- {database}, {bootstrap} and {account} are replaced by the checked, quoted names.
REVOKE ALL ON DATABASE {database} FROM PUBLIC;
GRANT CONNECT ON DATABASE {database} TO {bootstrap}, {account};
GRANT USAGE ON SCHEMA public TO {bootstrap}, {account};

-- The bootstrap account reads the database account's password, and nothing else.
GRANT SELECT ON seg_clavedbu TO {bootstrap};

-- The database account reads the exchange's data; it writes only where the terminal writes
-- (the grants of each subsystem follow in the later files). It never reads the stored password.
GRANT SELECT ON ALL TABLES IN SCHEMA public TO {account};
REVOKE ALL ON seg_clavedbu FROM {account};
-- Nor the exchange simulator's own table of the terminals signed on to it.
REVOKE ALL ON sim_terminales FROM {account};

-- Nor any user's password: it reads every column of seg_usuario but the stored hash, nothing of
-- the history, of the count of wrong checks and of the checks' tickets, and writes none of them.
-- The sign-on and both password changes go through the functions of 016_passwords.sql, which
-- count, compare and write.
REVOKE ALL ON seg_usuario, seg_histoclave, seg_intentos, seg_boleto_clave FROM {account};
GRANT SELECT (seg_codusu, seg_nomusu, seg_codgrp, seg_codcas, seg_codacb, seg_estado, seg_camclv, seg_feccam,
              seg_fecreg, seg_vigclv) ON seg_usuario TO {account};
GRANT EXECUTE ON FUNCTION fqx_sal_clave(varchar), fqx_pedir_clave(varchar, text), fqx_verificar_clave(varchar),
                          fqx_comprobar_clave(varchar), fqx_cambiar_clave(varchar, text, text, varchar)
    TO {account};
