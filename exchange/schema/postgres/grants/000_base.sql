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
