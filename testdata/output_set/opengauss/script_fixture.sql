Explain(;
