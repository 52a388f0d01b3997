#pragma once
// The pipeline store's tables and indexes, created in this order.
#include <array>

namespace ostrel::storage {

inline constexpr std::array<const char*, 7> PIPELINE_SCHEMA{
    R"(CREATE TABLE IF NOT EXISTS pipeline_templates (
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    description TEXT NOT NULL,
    type TEXT NOT NULL,
    source_type TEXT NOT NULL,
    extractor_config TEXT NOT NULL
))",
    R"(CREATE TABLE IF NOT EXISTS pipelines (
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    description TEXT NOT NULL DEFAULT '',
    data_source_id TEXT NOT NULL,
    template_id TEXT NOT NULL,
    schedule TEXT,
    status TEXT NOT NULL DEFAULT 'idle',
    last_run_at TEXT,
    next_run_at TEXT,
    config TEXT NOT NULL DEFAULT '{}',
    created_by TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
))",
    R"(CREATE TABLE IF NOT EXISTS pipeline_runs (
    id TEXT PRIMARY KEY,
    pipeline_id TEXT NOT NULL,
    status TEXT NOT NULL DEFAULT 'running',
    started_at TEXT NOT NULL,
    completed_at TEXT,
    duration REAL,
    assets_extracted INTEGER NOT NULL DEFAULT 0,
    changes_detected INTEGER NOT NULL DEFAULT 0,
    error_message TEXT,
    snapshot_id TEXT,
    FOREIGN KEY (pipeline_id) REFERENCES pipelines(id) ON DELETE CASCADE
))",
    "CREATE INDEX IF NOT EXISTS idx_pipelines_status ON pipelines(status)",
    "CREATE INDEX IF NOT EXISTS idx_pipeline_runs_pipeline ON pipeline_runs(pipeline_id)",
    "CREATE INDEX IF NOT EXISTS idx_pipeline_runs_started ON pipeline_runs(started_at)",
    // The analyses a run has saved, or is saving, into the graph store until the run succeeds:
    // what a run that never finished leaves there is found here and taken out.
    R"(CREATE TABLE IF NOT EXISTS pipeline_run_analyses (
    run_id TEXT NOT NULL,
    analysis_id TEXT NOT NULL,
    PRIMARY KEY (run_id, analysis_id)
))",
};

}  // namespace ostrel::storage
