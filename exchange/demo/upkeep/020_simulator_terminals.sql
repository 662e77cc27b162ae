-- A demo database made before the simulator kept its signed-on terminals gets their table
-- (schema/common/570_exchange_book.sql).
CREATE TABLE IF NOT EXISTS sim_terminales (
    sim_codusu VARCHAR(21) NOT NULL PRIMARY KEY,
    sim_codcas VARCHAR(3) NOT NULL,
    sim_numipe VARCHAR(16) NOT NULL,
    sim_tipmer VARCHAR(1)
);
